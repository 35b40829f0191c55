# Sourced by scripts/setup and scripts/setup-windows.
#
#   install_missing NAME PACKAGE...
# Installs with apt-get those of the packages that are not installed, as root
# or through sudo; quiet when none is missing. A name without an architecture
# counts as installed when any installed architecture has it (amd64 and i386
# may both be there); "name:i386" asks for that architecture alone. NAME
# begins the messages.

missing_packages() {
  local p status
  for p in "$@"; do
    # One line per installed architecture.
    status=$(dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null || true)
    grep -qx 'install ok installed' <<<"$status" || echo "$p"
  done
}

install_missing() {
  local who=$1
  shift
  local missing sudo=()
  mapfile -t missing < <(missing_packages "$@")
  [[ ${#missing[@]} -eq 0 ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "$who: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  echo "$who: installing ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
