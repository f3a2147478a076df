#pragma once
// setenv and unsetenv, which the tests use to choose SDL's drivers, on Windows' C run time.
// The Windows build of the tests includes this in every test source.
#include <cstdlib>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (overwrite == 0 && std::getenv(name) != nullptr) return 0;
  return _putenv_s(name, value);
}

inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
