# shellcheck shell=bash
# Sourced by the scripts that need Debian packages (bash, set -euo pipefail).
#
# install_packages PACKAGE...: installs those of the packages that are not
# installed yet, with apt-get (no recommended packages), through sudo when not
# running as root; does nothing when all are there. What it says, and apt's
# output, go to standard output.
install_packages() {
  local p status missing=() sudo=()
  for p in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0

  echo "${0##*/}: installing missing packages: ${missing[*]}"
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
