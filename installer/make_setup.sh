#!/usr/bin/env bash
# Makes setup.exe, the Windows installer (NSIS), from an installation folder:
#   installer/make_setup.sh INSTALL_FOLDER OUT_FOLDER [BASE_VERSION [STRIP]]
# The client version is BASE_VERSION (default 1.0) followed by the first ten hex digits of a
# digest of the folder's files, so that the same files always make the same version and any
# change makes a new one. With STRIP (a strip program for the Windows binaries) the installer
# carries the programs without their debugging information; the digest is taken before, since
# stripping stamps the files anew. Writes OUT_FOLDER/setup.exe and OUT_FOLDER/version.txt.
set -euo pipefail
if [[ $# -lt 2 || $# -gt 4 ]]; then
  echo "usage: $0 INSTALL_FOLDER OUT_FOLDER [BASE_VERSION [STRIP]]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
base=${3:-1.0}
strip_program=${4:-}

# The product code the launcher reads the uninstall entry by: one definition, in its header.
guid=$(sed -n 's/.*kProductGuid\[\] = "\([0-9A-F-]\{36\}\)";.*/\1/p' "$here/../launcher/install_removal.h")
[[ -n "$guid" ]] || { echo "make_setup: no product code in launcher/install_removal.h" >&2; exit 1; }

mapfile -t files < <(cd "$source_dir" && find . -type f ! -name install.log ! -name uninstall.exe | sed 's|^\./||' | LC_ALL=C sort)
[[ ${#files[@]} -gt 0 ]] || { echo "make_setup: $source_dir is empty" >&2; exit 1; }
for required in Kelvara.exe KelvaraContainer.exe; do
  [[ -f "$source_dir/$required" ]] || { echo "make_setup: $source_dir has no $required" >&2; exit 1; }
done
for f in "${files[@]}"; do
  # Names end up in NSIS strings and in the launcher's log: plain characters only.
  [[ "$f" =~ ^[A-Za-z0-9._/-]+$ ]] || { echo "make_setup: unusual file name: $f" >&2; exit 1; }
done

digest=$(cd "$source_dir" && sha256sum "${files[@]}" | sha256sum | cut -c1-10)
version="$base.$digest"

if [[ -n "$strip_program" ]]; then
  stage="$out/stage"
  rm -rf "$stage"
  cp -a "$source_dir" "$stage"
  for f in "${files[@]}"; do
    case "$f" in *.exe|*.dll) "$strip_program" --strip-debug "$stage/$f" ;; esac
  done
  source_dir="$stage"
fi

install_list="$out/files_install.nsh"
uninstall_list="$out/files_uninstall.nsh"
: >"$install_list"
: >"$uninstall_list"
declare -A folders=()
for f in "${files[@]}"; do
  relative=${f//\//\\}
  folder=$(dirname "$f")
  if [[ "$folder" != "." && -z "${folders[$folder]:-}" ]]; then
    folders[$folder]=1
    echo "CreateDirectory \"\$INSTDIR\\${folder//\//\\}\"" >>"$install_list"
  fi
  echo "!insertmacro InstallFile \"$source_dir/$f\" \"$relative\"" >>"$install_list"
  echo "Delete \"\$INSTDIR\\$relative\"" >>"$uninstall_list"
done
# Folders deepest first, so that each is empty when it is removed.
for folder in $(printf '%s\n' "${!folders[@]}" | awk -F/ '{print NF, $0}' | sort -rn | cut -d' ' -f2-); do
  echo "RMDir \"\$INSTDIR\\${folder//\//\\}\"" >>"$uninstall_list"
done

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DPRODUCT_GUID="$guid" -DOUTFILE="$out/setup.exe" \
  -DFILES_INSTALL="$install_list" -DFILES_UNINSTALL="$uninstall_list" "$here/kelvara.nsi"
echo "$version" >"$out/version.txt"
echo "setup: $out/setup.exe (Kelvara $version, ${#files[@]} files)"
