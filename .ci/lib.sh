# Helpers for the CI scripts; sourced, not run.

# need PACKAGE...: installs the Debian packages that are not installed yet.
# i386 packages (name:i386) enable the architecture first.
need() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
    ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
    _ci_apt_updated=
  fi
  echo "== installing ${missing[*]}"
  if [ -z "${_ci_apt_updated:-}" ]; then
    apt-get update -q
    _ci_apt_updated=1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# fresh PRESET [cmake args...]: configures a preset from scratch, warnings as errors.
fresh() {
  local preset=$1
  shift
  rm -rf "build/$preset"
  cmake --preset "$preset" -DORVANDEL_WERROR=ON "$@"
}

step() { echo; echo "=== $*"; }
