#!/usr/bin/env bash
# Builds the Debian packages sixbit and sixbit-data from the sources git knows
# (so nothing lying around in the working tree gets in), checks them with
# lintian (no error and no warning allowed), installs them, plays one second
# of the show from the installed program, then purges them and checks that no
# file of theirs is left. The packages and the build log go to build-deb/.
#
# DEB_BUILD_OPTIONS is passed on: with nocheck the package's build leaves the
# test suite out. Installing needs root or sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

source scripts/root.sh
need_root "installing the packages"

packages=(sixbit sixbit-data)
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
    echo "package.sh: $p is installed already; purge it first (apt-get purge ${packages[*]})" >&2
    exit 1
  fi
done

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
out=$PWD/build-deb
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
if ! (cd "$source_copy" && dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$out/build.log" 2>&1; then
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
  "${apt_get[@]}" purge -y -q "${packages[@]}" >/dev/null 2>&1 || true
}
trap cleanup EXIT
"${apt_get[@]}" install -y -qq --no-install-recommends "${debs[@]}"
dpkg -L "${packages[@]}" | sort -u >"$out/installed-files.txt"

echo "== one second of the show from the installed program"
[ "$(command -v sixbit)" = /usr/bin/sixbit ] || { echo "package.sh: sixbit is not /usr/bin/sixbit" >&2; exit 1; }
[ "$(sixbit --version)" = "sixbit $version" ] || { echo "package.sh: sixbit --version says $(sixbit --version)" >&2; exit 1; }
run_dir=$(mktemp -d)
(cd "$run_dir" && sixbit --headless -nosound --until 1 --no-menu) | tee "$out/run.txt"
rmdir "$run_dir"
grep -q 'Frames rendered in 1\.' "$out/run.txt"

echo "== purging"
trap - EXIT
"${apt_get[@]}" purge -y -qq "${packages[@]}"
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
