#!/usr/bin/env bash
# The checks of the installed files, one per CTest test (see PackagingTests.cmake):
#
#   check.sh desktop FILE ID                 desktop-file-validate, and the entry names ID's icon
#   check.sh metainfo FILE ID VERSION        appstreamcli validate (no network, strict), ids, release
#   check.sh man PAGE                        man renders it without a warning
#   check.sh usage PAGE PROGRAM [ARGS...]    every command and option PROGRAM's usage names is in PAGE
#   check.sh options PROGRAM NAME VERSION    --help and --version answer on stdout with status 0, an
#                                            unknown option is a usage error on stderr with status 2
#   check.sh png FILE SIZE                   an RGBA PNG of SIZE x SIZE pixels (from its header)
#   check.sh changelog FILE VERSION DATE     a Debian changelog whose latest entry is VERSION of DATE
#   check.sh install BUILD_DIR SOURCE_DIR ID VERSION GAME_BINDIR
#                                            cmake --install into a staging DESTDIR, then the layout
#   check.sh deb SOURCE_DIR VERSION          tools/package.sh makes the .deb: its layout, hardened
#                                            programs, and lintian finds no error and no warning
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

# Runs a command, keeping its status in $status, its standard output in $out and its error in $err.
run() {
  local errfile
  errfile=$(mktemp)
  out=$("$@" 2>"$errfile")
  status=$?
  err=$(cat "$errfile")
  rm -f "$errfile"
}

check_usage() {
  local page=$1 text usage word out err status
  shift
  run "$@"
  [ "$status" = 0 ] || fail "$* exited with $status: $err"
  [ -z "$err" ] || fail "$* wrote to stderr: $err"
  usage=$out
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

check_options() {
  local program=$1 name=$2 version=$3 out err status arg
  for arg in --help -h; do
    run "$program" "$arg"
    [ "$status" = 0 ] || fail "$name $arg exited with $status"
    [ -z "$err" ] || fail "$name $arg wrote to stderr: $err"
    [[ $out == "usage: $name "* ]] || fail "$name $arg printed: $out"
    grep -q -- "--version" <<<"$out" || fail "$name $arg does not name --version"
  done
  run "$program" --version
  [ "$status" = 0 ] || fail "$name --version exited with $status"
  [ -z "$err" ] || fail "$name --version wrote to stderr: $err"
  [ "$out" = "$name $version" ] || fail "$name --version printed: $out"
  # A usage error: the usage on stderr, nothing on stdout, status 2.
  run "$program" --no-such-option
  [ "$status" = 2 ] || fail "$name --no-such-option exited with $status"
  [ -z "$out" ] || fail "$name --no-such-option wrote to stdout: $out"
  grep -q "usage: $name " <<<"$err" || fail "$name --no-such-option did not print the usage on stderr: $err"
}

check_changelog() {
  local file=$1 version=$2 date=$3 out err status
  run dpkg-parsechangelog -l "$file" -S Version
  [ "$status" = 0 ] && [ -z "$err" ] || fail "dpkg-parsechangelog $file: $err"
  [ "$out" = "$version" ] || fail "$file: the latest entry is $out, not the project's version $version"
  run dpkg-parsechangelog -l "$file" -S Date
  [ "$(date -u -d "$out" +%F)" = "$date" ] || fail "$file: the latest entry is dated $out, not $date"
  [ "$(date -u -d "$out" '+%a, %d %b %Y %T %z')" = "$out" ] || fail "$file: the date $out is not well-formed"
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

# The programs' directories under the prefix: the tools in bin, the game in GAME_BINDIR.
check_programs() {
  local root=$1 gamedir=$2 f
  if [ "$gamedir" = bin ]; then
    [ "$(LC_ALL=C ls "$root")" = "$(printf 'bin\nshare')" ] || fail "installed beside bin and share: $(ls "$root")"
    [ "$(LC_ALL=C ls "$root/bin")" = "$(printf 'qsynth\nquarnivelte\nqvcheck')" ] || fail "bin holds: $(ls "$root/bin")"
  else
    [ "$(LC_ALL=C ls "$root")" = "$(printf 'bin\n%s\nshare' "$gamedir" | LC_ALL=C sort)" ] ||
      fail "installed beside bin, $gamedir and share: $(ls "$root")"
    [ "$(LC_ALL=C ls "$root/bin")" = "$(printf 'qsynth\nqvcheck')" ] || fail "bin holds: $(ls "$root/bin")"
    [ "$(ls "$root/$gamedir")" = quarnivelte ] || fail "$gamedir holds: $(ls "$root/$gamedir")"
  fi
  for f in "$gamedir/quarnivelte" bin/qsynth bin/qvcheck; do [ -x "$root/$f" ] || fail "$f is not executable"; done
}

# The documents: the copyright and changelog as in dist/, the data table, the lintian overrides.
check_docs() {
  local share=$1 src=$2
  local doc=$share/doc/quarnivelte
  cmp -s "$src/dist/copyright" "$doc/copyright" || fail "share/doc/quarnivelte/copyright is not dist/copyright"
  gzip -t "$doc/changelog.gz" 2>/dev/null || fail "no share/doc/quarnivelte/changelog.gz"
  cmp -s <(gzip -dc "$doc/changelog.gz") "$src/dist/changelog" || fail "changelog.gz is not dist/changelog"
  cmp -s <(gzip -dc "$doc/README.data.md.gz") "$src/data/README.md" || fail "README.data.md.gz is not data/README.md"
  [ "$(LC_ALL=C ls "$doc")" = "$(printf 'README.data.md.gz\nchangelog.gz\ncopyright')" ] || fail "doc holds: $(ls "$doc")"
  cmp -s "$src/dist/quarnivelte.lintian-overrides" "$share/lintian/overrides/quarnivelte" ||
    fail "share/lintian/overrides/quarnivelte is not dist/quarnivelte.lintian-overrides"
}

check_install() {
  local build=$1 src=$2 id=$3 version=$4 gamedir=$5 out
  stage=$(mktemp -d) # global: the exit trap removes it after this function has returned
  trap 'rm -rf "$stage"' EXIT
  out=$(DESTDIR="$stage" cmake --install "$build" --prefix /usr 2>&1) || fail "cmake --install: $out"
  local root=$stage/usr share=$stage/usr/share
  check_programs "$root" "$gamedir"
  check_docs "$share" "$src"

  # The content: exactly data/ without the start-up renderings and their leftovers, and without its
  # README (in the doc directory) and the font's grant (in the copyright file).
  local data=$share/quarnivelte/data
  [ -f "$data/game.xml" ] || fail "no share/quarnivelte/data/game.xml"
  [ -f "$data/audio/SPDKick005b.wav" ] || fail "the content's own WAV files are missing"
  [ -f "$data/audio/es_mono/lazer_00a.txt" ] || fail "the patches are missing"
  local rendered
  rendered=$(cd "$data" && find . -name '*.wav.part' -o -path './audio/es_mono/*.wav' -o -path './audio/es_stereo/*.wav' -o -path './audio/sample/*.wav')
  [ -z "$rendered" ] || fail "start-up renderings installed: $rendered"
  diff <(cd "$src/data" && find . -type f | grep -vE '^\./audio/(es_mono|es_stereo|sample)/[^/]*\.wav$|\.wav\.part$|^\./README\.md$|^\./font/LICENSE$' | sort) \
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
  out=$("$root/$gamedir/quarnivelte" --version 2>&1) || fail "quarnivelte --version: $out"
  [ "$out" = "quarnivelte $version" ] || fail "quarnivelte --version printed: $out"
  out=$("$root/bin/qvcheck" "$data" 2>&1) || fail "qvcheck on the installed data: $out"
  out=$("$root/bin/qsynth" check "$data/audio/es_stereo/amb_hangar_00a.txt" 2>&1) || fail "qsynth check: $out"
}

# Debian's hardening of a program: position-independent, read-only relocations bound at start-up,
# stack protector, fortified calls; stripped, without the compiler's .comment. (readelf's output is
# taken whole before it is searched: grep -q ending a pipe early would fail it under pipefail.)
check_hardened() {
  local elf=$1 name=$2 header segments dynamic symbols sections
  header=$(readelf -hW "$elf") && segments=$(readelf -lW "$elf") && dynamic=$(readelf -dW "$elf") &&
    symbols=$(readelf --dyn-syms -W "$elf") && sections=$(readelf -SW "$elf") || fail "readelf $name"
  grep -qE 'Type: +DYN' <<<"$header" || fail "$name is not a position-independent executable"
  grep -qw GNU_RELRO <<<"$segments" || fail "$name has no read-only relocations (relro)"
  grep -qw BIND_NOW <<<"$dynamic" || fail "$name does not bind its symbols at start-up (now)"
  grep -q ' __stack_chk_fail@' <<<"$symbols" || fail "$name has no stack protector"
  grep -qE ' __[a-z]+_chk@' <<<"$symbols" || fail "$name calls no fortified function"
  ! grep -qw '\.comment' <<<"$sections" || fail "$name keeps its .comment section"
  ! grep -qw '\.symtab' <<<"$sections" || fail "$name is not stripped"
}

check_deb() {
  local src=$1 version=$2 log deb out err status f
  log=$(mktemp)
  QV_PACKAGE_OPT=-O1 "$src/tools/package.sh" >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; fail "tools/package.sh failed"; }
  deb=$(tail -n 1 "$log")
  rm -f "$log"
  [ -f "$deb" ] || fail "tools/package.sh printed no .deb: $deb"
  [ "$(dpkg-deb -f "$deb" Package Version Section)" = "$(printf 'Package: quarnivelte\nVersion: %s\nSection: games' "$version")" ] ||
    fail "$deb: control: $(dpkg-deb -f "$deb")"

  stage=$(mktemp -d) # global: the exit trap removes it after this function has returned
  trap 'rm -rf "$stage"' EXIT
  dpkg-deb -x "$deb" "$stage/root" || fail "dpkg-deb -x $deb"
  check_programs "$stage/root/usr" games
  check_docs "$stage/root/usr/share" "$src"
  for f in games/quarnivelte bin/qsynth bin/qvcheck; do check_hardened "$stage/root/usr/$f" "$f"; done

  # Lintian unpacks what it checks, so as root it runs as nobody, on a copy nobody may read.
  local as=()
  cp "$deb" "$stage/"
  if [ "$(id -u)" = 0 ]; then
    chown -R nobody "$stage"
    as=(runuser -u nobody -- env HOME="$stage" TMPDIR="$stage")
  fi
  run "${as[@]}" lintian --fail-on error,warning --display-info --pedantic --no-cfg "$stage/$(basename "$deb")"
  echo "lintian $(basename "$deb"):${out:+
$out}${err:+
$err}"
  [ "$status" = 0 ] || fail "lintian exited with $status (an error or a warning, above)"
  [ -z "$err" ] || fail "lintian complained (above)"
  # An override that no longer matches hides nothing and must go.
  ! grep -qE 'unused-override|mismatched-override' <<<"$out" || fail "a lintian override matches nothing (above)"
}

what=$1
shift
case $what in
  desktop) check_desktop "$@" ;;
  metainfo) check_metainfo "$@" ;;
  man) check_man "$@" ;;
  usage) check_usage "$@" ;;
  options) check_options "$@" ;;
  png) check_png "$@" ;;
  changelog) check_changelog "$@" ;;
  install) check_install "$@" ;;
  deb) check_deb "$@" ;;
  *) fail "unknown check $what" ;;
esac
