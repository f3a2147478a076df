# Sourced by play.sh and test.sh, after the packages are in place: builds never leave a folder
# owned by another user in the clone. Root running in someone else's clone goes on as the
# clone's owner; anyone else stops with a clear line when a build folder is not theirs.
# Needs $root (the clone).

# Usage: build_as_clone_owner "$0" "$@". Returns when the build may go on as this user;
# otherwise runs the script again as the clone's owner, or ends with a line saying why.
build_as_clone_owner() {
  local script=$1
  shift
  local me owner group name
  me=$(id -u)
  owner=$(stat -c %u "$root")
  group=$(stat -c %g "$root")
  if [[ $me -eq 0 && $owner -ne 0 ]]; then
    name=$(getent passwd "$owner" | cut -d: -f1 || true)
    if [[ -z $name ]]; then
      echo "$script: this clone belongs to user id $owner, which has no account here; run this as that user, or as root in a clone of root's own" >&2
      exit 1
    fi
    # Build folders that an earlier run as root left here go back to the clone's owner.
    find "$root" -mindepth 1 -maxdepth 1 -name 'build*' -user 0 -exec chown -R "$owner:$group" {} +
    echo "Building as $name, who owns this clone"
    exec runuser -u "$name" -- env PELMORA_PACKAGES_READY=1 bash "$script" "$@"
  fi
  local folder
  for folder in "$root"/build*; do
    if [[ -e $folder && $(stat -c %u "$folder") -ne $me ]]; then
      echo "$script: $folder belongs to $(stat -c %U "$folder"), not to you; remove it (sudo rm -rf '$folder') or run this as its owner" >&2
      exit 1
    fi
  done
}
