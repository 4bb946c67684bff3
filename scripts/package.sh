#!/usr/bin/env bash
# Builds the Debian packages sixbit and sixbit-data from the sources git knows
# (so nothing lying around in the working tree gets in), checks them with
# lintian (no error and no warning allowed), installs them, plays one second
# of the show from the installed program, then purges them and checks that no
# file of theirs is left. The packages and the build log go to build-deb/.
#
# DEB_BUILD_OPTIONS is passed on: with nocheck the package's build leaves the
# test suite out. Installing needs root or sudo.
#
#   scripts/package.sh [--arch ARCH] [--fps LIST]
#
# --arch cross-builds the packages for another architecture (arm64, armhf)
# with dpkg-buildpackage -a ARCH, after scripts/install-deps.sh --cross ARCH
# has set the machine up; the package's tests and the installed program then
# run under qemu-user. --fps (default 7 for another architecture, none for
# this machine's) plays the whole show from the installed program at each
# rate of the comma-separated LIST and compares the hash of every frame and
# of the music with this machine's build in build/ (built when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

build_arch=$(dpkg-architecture -q DEB_BUILD_ARCH)
arch=$build_arch
fps_list=
while [ $# -gt 0 ]; do
  case $1 in
    --arch) arch=${2:?package.sh: --arch needs an architecture}; shift ;;
    --arch=*) arch=${1#--arch=} ;;
    --fps) fps_list=${2:?package.sh: --fps needs a list of rates}; shift ;;
    --fps=*) fps_list=${1#--fps=} ;;
    *) echo "package.sh: unknown argument $1 (--arch ARCH, --fps LIST)" >&2; exit 2 ;;
  esac
  shift
done
IFS=, read -r -a rates <<<"$fps_list"
for fps in ${rates[@]+"${rates[@]}"}; do
  [[ $fps =~ ^[1-9][0-9]*$ ]] || { echo "package.sh: --fps takes whole frame rates, as 60,7,2 (not $fps)" >&2; exit 2; }
done
cross=false
if [ "$arch" != "$build_arch" ]; then
  cross=true
  [ ${#rates[@]} -gt 0 ] || rates=(7)
  scripts/install-deps.sh --cross "$arch"
  scripts/check-cross-libs.sh "$arch"
fi

source scripts/root.sh
need_root "installing the packages"

packages=(sixbit sixbit-data)
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null | grep -qx installed; then
    echo "package.sh: $p is installed already; purge it first (apt-get purge ${packages[*]})" >&2
    exit 1
  fi
done
packages=("sixbit:$arch" sixbit-data)

version=$(dpkg-parsechangelog -S Version)
out=$PWD/build-deb
$cross && out=$PWD/build-deb-$arch
source_copy=$out/sixbit-$version
rm -rf "$out"
mkdir -p "$source_copy"

# The sources: tracked and new files, without what .gitignore leaves out.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - | tar -xf - -C "$source_copy"
else
  tar --exclude='./build*' --exclude=./out --exclude=./.git -cf - . | tar -xf - -C "$source_copy"
fi

echo "== building the packages (DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-}; log: $out/build.log)"
if ! (cd "$source_copy" && dpkg-buildpackage -us -uc -b -a"$arch" -j"$(nproc)") >"$out/build.log" 2>&1; then
  tail -n 60 "$out/build.log"
  echo "package.sh: dpkg-buildpackage failed (log: $out/build.log)" >&2
  exit 1
fi
grep -E '^[0-9]+% tests passed' "$out/build.log" || echo "(the tests were not run in the package's build)"
changes=$out/sixbit_${version}_${arch}.changes
debs=("$out/sixbit_${version}_${arch}.deb" "$out/sixbit-data_${version}_all.deb")
ls -l "${debs[@]}"

echo "   built in $((SECONDS - started)) s"
echo "== lintian"
lintian --fail-on error,warning --display-info "$changes"

echo "== installing"
cleanup() {
  apt_get purge -y -q "${packages[@]}" >/dev/null 2>&1 || true
}
trap cleanup EXIT
apt_get install -y -qq --no-install-recommends "${debs[@]}"
dpkg -L "${packages[@]}" | sort -u >"$out/installed-files.txt"

# The installed program, run through qemu by name where the kernel has no
# format registered for another architecture's programs.
sixbit=(/usr/bin/sixbit)
if $cross; then
  qemu=$(qemu_of "$arch")
  binfmt_on "$qemu" || sixbit=("qemu-$qemu" -L / /usr/bin/sixbit)
fi

echo "== one second of the show from the installed program"
[ "$(command -v sixbit)" = /usr/bin/sixbit ] || { echo "package.sh: sixbit is not /usr/bin/sixbit" >&2; exit 1; }
said=$("${sixbit[@]}" --version) || true
[ "$said" = "sixbit $version" ] || { echo "package.sh: sixbit --version says $said" >&2; exit 1; }
run_dir=$(mktemp -d)
(cd "$run_dir" && "${sixbit[@]}" --headless -nosound --until 1 --no-menu) | tee "$out/run.txt"
grep -q 'Frames rendered in 1\.' "$out/run.txt"

if [ ${#rates[@]} -gt 0 ]; then
  echo "== the whole show from the installed program against this machine's build, at ${rates[*]} fps"
  if [ ! -x build/sixbit-headless ] || [ ! -f build/data/.stamp ]; then
    JOBS=${JOBS:-$(nproc)} scripts/native-build.sh sixbit-headless assets >/dev/null
  fi
  # The pack that sixbit-data installed is the one this machine generates.
  for dir in gfx sound; do
    diff -r "build/data/$dir" "/usr/share/sixbit/$dir" >/dev/null ||
      { echo "package.sh: /usr/share/sixbit/$dir differs from build/data/$dir" >&2; exit 1; }
  done
  for fps in "${rates[@]}"; do
    scripts/frame-hashes.sh "$fps" >"$out/hashes-$build_arch-$fps.txt" || true
    (cd "$run_dir" && "${sixbit[@]}" --headless --fixed-fps "$fps" --no-menu --frame-hashes -) |
      grep -E '^(frame|music) ' >"$out/hashes-$arch-$fps.txt" || true
    frames=$(grep -c '^frame' "$out/hashes-$build_arch-$fps.txt" || true)
    if [ "$frames" -gt 0 ] && grep -q '^music ' "$out/hashes-$build_arch-$fps.txt" &&
       cmp -s "$out/hashes-$build_arch-$fps.txt" "$out/hashes-$arch-$fps.txt"; then
      echo "   $fps fps: $frames frames and the music identical"
    else
      echo "package.sh: at $fps fps the installed $arch program's frames or music differ from build/'s;" \
           "first differences:" >&2
      diff "$out/hashes-$build_arch-$fps.txt" "$out/hashes-$arch-$fps.txt" | head -n 6 >&2 || true
      exit 1
    fi
  done
fi
rmdir "$run_dir"

echo "== purging"
trap - EXIT
apt_get purge -y -qq "${packages[@]}"
left=()
while read -r path; do
  if [ "$path" = /. ] || [ ! -e "$path" ]; then continue; fi
  # A folder that another package still owns (/usr/share/man/man6, ...) stays.
  if [ -d "$path" ] && dpkg -S "$path" >/dev/null 2>&1; then continue; fi
  left+=("$path")
done <"$out/installed-files.txt"
mapfile -t -O ${#left[@]} left < <(find /usr /etc /var /opt -xdev -name '*sixbit*' 2>/dev/null)
if [ ${#left[@]} -gt 0 ]; then
  printf 'package.sh: left behind after the purge: %s\n' "${left[@]}" >&2
  exit 1
fi

echo "Packages in $out:"
printf '  %s\n' "${debs[@]##*/}"
echo "package.sh: all passed in $((SECONDS - started)) s"
