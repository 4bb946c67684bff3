# Sourced by the scripts that install or remove Debian packages: the one place
# that decides how to act as root.
#   as_root      the command prefix: empty as root, else sudo
#   apt_get      apt-get as root, waiting for the package lock (another
#                apt-get at work) rather than failing, and asking nothing
#   need_root W  ends the calling script, saying that W needs root or sudo,
#                when neither is to be had
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
  have_root=true
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
  have_root=true
else
  as_root=()
  have_root=false
fi
export DEBIAN_FRONTEND=noninteractive
apt_get=(${as_root[@]+"${as_root[@]}"} apt-get -o DPkg::Lock::Timeout=600)

need_root() {
  $have_root && return 0
  echo "$(basename "$0"): $1 needs root or sudo" >&2
  exit 1
}
