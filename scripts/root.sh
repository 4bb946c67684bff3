# Sourced by the scripts that install or remove Debian packages: the one place
# that decides how to act as root.
#   as_root C... runs the command as root: itself as root, else through sudo
#   apt_get A... apt-get as root, waiting for the package lock (another
#                apt-get at work) rather than failing, and asking nothing
#   need_root W  ends the calling script, saying that W needs root or sudo,
#                when neither is to be had
#   qemu_of ARCH the name qemu and its binfmt format give a Debian
#                architecture (arm64: aarch64, armhf: arm)
#   binfmt_on Q  whether the kernel runs qemu-Q's programs by itself
#   finish_interrupted_dpkg
#                finishes a package installation that stopped half-way
#                (dpkg --configure -a), which dpkg otherwise demands by hand
#                before it installs anything else
if [ "$(id -u)" -eq 0 ]; then
  root_prefix=()
  have_root=true
elif command -v sudo >/dev/null 2>&1; then
  root_prefix=(sudo)
  have_root=true
else
  root_prefix=()
  have_root=false
fi
export DEBIAN_FRONTEND=noninteractive

as_root() {
  ${root_prefix[@]+"${root_prefix[@]}"} "$@"
}

apt_get() {
  as_root apt-get -o DPkg::Lock::Timeout=600 "$@"
}

need_root() {
  $have_root && return 0
  echo "$(basename "$0"): $1 needs root or sudo" >&2
  exit 1
}

finish_interrupted_dpkg() {
  # dpkg --audit lists the packages left unpacked or half-configured.
  if [ -n "$(dpkg --audit 2>/dev/null)" ] || [ -n "$(ls -A /var/lib/dpkg/updates 2>/dev/null)" ]; then
    echo "Finishing an interrupted package installation (dpkg --configure -a)"
    as_root dpkg --configure -a
  fi
}

qemu_of() {
  case $1 in
    arm64) echo aarch64 ;;
    *) echo arm ;;
  esac
}

binfmt_on() {
  [ "$(head -n 1 "/proc/sys/fs/binfmt_misc/qemu-$1" 2>/dev/null)" = enabled ]
}
