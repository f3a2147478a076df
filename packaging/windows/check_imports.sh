#!/usr/bin/env bash
# Fails unless every DLL that each given .exe imports is one that Windows itself ships, so that
# the unzipped programs run on a bare Windows with nothing else installed.
# Usage: check_imports.sh program.exe...
set -euo pipefail
# Windows' own DLLs (lower case), as far as these programs may use them.
system_dlls=" $(echo kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll imm32.dll \
  version.dll winmm.dll setupapi.dll cfgmgr32.dll msvcrt.dll shlwapi.dll dwmapi.dll uxtheme.dll) "
status=0
for exe in "$@"; do
  imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  if [[ -z $imports ]]; then
    echo "$exe: no imports found" >&2
    status=1
  fi
  foreign=0
  for dll in $imports; do
    if [[ $system_dlls != *" $dll "* ]]; then
      echo "$exe imports $dll, which is not part of Windows" >&2
      foreign=1
    fi
  done
  if ((foreign)); then status=1; else echo "$(basename "$exe") imports only Windows' own DLLs: $(echo $imports)"; fi
done
exit $status
