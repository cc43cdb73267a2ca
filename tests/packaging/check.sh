#!/usr/bin/env bash
# The checks of the installed files, one per CTest test (see PackagingTests.cmake):
#
#   check.sh desktop FILE ID                 desktop-file-validate, and the entry names ID's icon
#   check.sh metainfo FILE ID VERSION        appstreamcli validate (no network, strict), ids, release
#   check.sh man PAGE                        man renders it without a warning
#   check.sh usage PAGE PROGRAM [ARGS...]    every command and option PROGRAM's usage names is in PAGE
#   check.sh png FILE SIZE                   an RGBA PNG of SIZE x SIZE pixels (from its header)
#   check.sh install BUILD_DIR SOURCE_DIR ID VERSION
#                                            cmake --install into a staging DESTDIR, then the layout
set -uo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs a command that must succeed and print nothing at all.
quiet() {
  local out
  out=$("$@" 2>&1) || fail "$* failed: $out"
  [ -z "$out" ] || fail "$* printed: $out"
}

# Big-endian 32-bit number at byte OFFSET of FILE.
be32() { od -An -tu4 --endian=big -j "$2" -N4 "$1" | tr -d ' '; }

check_desktop() {
  local file=$1 id=$2
  [ "$(basename "$file")" = "$id.desktop" ] || fail "$file is not named $id.desktop"
  quiet desktop-file-validate "$file"
  grep -qx "Icon=$id" "$file" || fail "$file: Icon is not $id"
  grep -qx "Exec=quarnivelte" "$file" || fail "$file: Exec is not quarnivelte"
  grep -qx "Categories=Game;ActionGame;" "$file" || fail "$file: not in Game;ActionGame;"
}

check_metainfo() {
  local file=$1 id=$2 version=$3 out
  [ "$(basename "$file")" = "$id.metainfo.xml" ] || fail "$file is not named $id.metainfo.xml"
  # --strict: infos and warnings fail too; only pedantic hints pass (the id has capitals, as
  # reverse-DNS ids usually do).
  out=$(appstreamcli validate --no-net --strict --explain "$file" 2>&1) || fail "appstreamcli validate: $out"
  grep -q "<id>$id</id>" "$file" || fail "$file: <id> is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$file" || fail "$file: launchable is not $id.desktop"
  grep -q "<release version=\"$version\"" "$file" || fail "$file: no release $version"
}

check_man() {
  local page=$1 name section err out
  name=$(basename "$page")
  section=${name##*.}
  name=${name%.*}
  err=$(mktemp)
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>"$err") || fail "man -l $page failed: $(cat "$err")"
  [ -s "$err" ] && fail "man -l $page warns: $(cat "$err")"
  rm -f "$err"
  grep -q "^${name^^}($section)" <<<"$out" || fail "$page: the title is not ${name^^}($section)"
  grep -qE "^ *$name +- " <<<"$out" || fail "$page: NAME does not start with $name"
}

check_usage() {
  local page=$1 text usage word
  shift
  usage=$("$@" 2>&1)
  [ -n "$usage" ] || fail "$* printed no usage"
  text=$(sed 's/\\-/-/g' "$page")
  # Subcommands: the word after the program name on a usage line ("qsynth render ...").
  for word in $(sed -nE 's/^(usage:)? *[a-z]+ ([a-z]+)( .*)?$/\2/p' <<<"$usage" | sort -u); do
    grep -qw -- "$word" <<<"$text" || fail "$page does not describe the command $word"
  done
  for word in $(grep -oE -- '--[a-z][a-z-]*' <<<"$usage" | sort -u); do
    grep -q -- "$word\b" <<<"$text" || fail "$page does not describe the option $word"
  done
}

check_png() {
  local file=$1 size=$2
  [ "$(od -An -tx1 -N8 "$file" | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "$file is not a PNG"
  [ "$(od -An -c -j12 -N4 "$file" | tr -d ' ')" = "IHDR" ] || fail "$file: no IHDR first"
  [ "$(be32 "$file" 16)x$(be32 "$file" 20)" = "${size}x${size}" ] ||
    fail "$file is $(be32 "$file" 16)x$(be32 "$file" 20), not ${size}x${size}"
  # bit depth 8, colour type 6 (RGBA): the corners are transparent
  [ "$(od -An -tu1 -j24 -N2 "$file" | tr -s ' ')" = " 8 6" ] || fail "$file is not 8-bit RGBA"
}

check_install() {
  local build=$1 src=$2 id=$3 version=$4 stage out
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  out=$(DESTDIR="$stage" cmake --install "$build" --prefix /usr 2>&1) || fail "cmake --install: $out"
  local root=$stage/usr share=$stage/usr/share
  [ "$(LC_ALL=C ls "$root")" = "$(printf 'bin\nshare')" ] || fail "installed beside bin and share: $(ls "$root")"
  [ "$(LC_ALL=C ls "$root/bin")" = "$(printf 'qsynth\nquarnivelte\nqvcheck')" ] || fail "bin holds: $(ls "$root/bin")"
  for f in quarnivelte qsynth qvcheck; do [ -x "$root/bin/$f" ] || fail "bin/$f is not executable"; done

  # The content: exactly data/ without the start-up renderings and their leftovers.
  local data=$share/quarnivelte/data
  [ -f "$data/game.xml" ] || fail "no share/quarnivelte/data/game.xml"
  [ -f "$data/audio/SPDKick005b.wav" ] || fail "the content's own WAV files are missing"
  [ -f "$data/audio/es_mono/lazer_00a.txt" ] || fail "the patches are missing"
  local rendered
  rendered=$(cd "$data" && find . -name '*.wav.part' -o -path './audio/es_mono/*.wav' -o -path './audio/es_stereo/*.wav' -o -path './audio/sample/*.wav')
  [ -z "$rendered" ] || fail "start-up renderings installed: $rendered"
  diff <(cd "$src/data" && find . -type f | grep -vE '^\./audio/(es_mono|es_stereo|sample)/[^/]*\.wav$|\.wav\.part$' | sort) \
       <(cd "$data" && find . -type f | sort) >&2 || fail "share/quarnivelte/data differs from data/ (above)"
  [ -z "$(find "$data" -type f -perm /111)" ] || fail "executable files in the data"

  cmp -s "$src/dist/$id.desktop" "$share/applications/$id.desktop" || fail "no share/applications/$id.desktop"
  [ -f "$share/metainfo/$id.metainfo.xml" ] || fail "no share/metainfo/$id.metainfo.xml"
  for size in 16 32 48 64 128 256; do
    check_png "$share/icons/hicolor/${size}x${size}/apps/$id.png" "$size"
  done
  grep -q '<svg' "$share/icons/hicolor/scalable/apps/$id.svg" || fail "no scalable icon"
  for page in man6/quarnivelte.6 man1/qsynth.1 man1/qvcheck.1; do
    gzip -t "$share/man/$page.gz" 2>/dev/null || fail "no share/man/$page.gz"
    cmp -s <(gzip -dc "$share/man/$page.gz") "$src/man/${page#*/}" || fail "share/man/$page.gz is not man/${page#*/}"
  done

  # The installed programs work on the installed data.
  out=$("$root/bin/quarnivelte" --version 2>&1) || fail "quarnivelte --version: $out"
  [ "$out" = "quarnivelte $version" ] || fail "quarnivelte --version printed: $out"
  out=$("$root/bin/qvcheck" "$data" 2>&1) || fail "qvcheck on the installed data: $out"
  out=$("$root/bin/qsynth" check "$data/audio/es_stereo/amb_hangar_00a.txt" 2>&1) || fail "qsynth check: $out"
}

what=$1
shift
case $what in
  desktop) check_desktop "$@" ;;
  metainfo) check_metainfo "$@" ;;
  man) check_man "$@" ;;
  usage) check_usage "$@" ;;
  png) check_png "$@" ;;
  install) check_install "$@" ;;
  *) fail "unknown check $what" ;;
esac
