#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary prefix, then the program
# run from there as a person would, in a directory of their own.
#   install_test.sh CMAKE BUILD_DIR PICTURES_DIR SCENARIO
set -euo pipefail

cmake=$1
build=$2
bundled=$(realpath "$3")
scenario=$4
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL [$scenario]: $*"
  exit 1
}

prefix=$work/prefix
if [[ $scenario == after_show ]]; then
  # The show's own build in a copy of the source tree, as a fresh checkout gets it
  # from scripts/show: the program's target alone, no tests. Everything the install
  # puts in place and the tools the README names are there after it.
  source_tree=$(realpath "$here/../..")
  tree=$work/tree
  mkdir "$tree"
  (cd "$source_tree" && git ls-files -z --cached --others --exclude-standard) |
    (cd "$source_tree" && xargs -0 cp --parents -t "$tree")
  CMAKE_BUILD_PARALLEL_LEVEL=4 "$tree/scripts/show" --keys '{Enter}{Enter}' < /dev/null > "$work/screen" 2> "$work/build.log" ||
    fail "scripts/show did not build and run the show: $(tail -5 "$work/build.log")"
  grep -qF 'picture 2 of 2' "$work/screen" || fail "the show did not reach its second picture"
  ! grep -q '^GTest_DIR\|^benchmark_DIR' "$tree/build/CMakeCache.txt" ||
    fail "scripts/show configured the tests or the benchmarks"
  build=$tree/build
fi
"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"
program=$prefix/bin/slideshow
shared=$prefix/share/slideshow
[ -x "$program" ] || fail "no program in $prefix/bin"

# A directory of one's own with nothing in it, where the installed program is run.
home=$work/home
mkdir -p "$home"
cd "$home"

# The report's screen text and end status of a run answering both prompts.
show() { "$@" --keys '{Enter}{Enter}' --report - | jq -c '{endStatus, text}'; }

case $scenario in
  installed_pictures)
    # The bundled pictures are installed, and a run with no --dir finds them.
    cmp "$shared/demo1.pic" "$bundled/demo1.pic" || fail "demo1.pic is not the bundled picture"
    cmp "$shared/demo2.pic" "$bundled/demo2.pic" || fail "demo2.pic is not the bundled picture"
    expected=$(show "$program" --dir "$bundled")
    [ "$(jq .endStatus <<<"$expected")" = 0 ] || fail "the show on the bundled pictures did not end normally"
    [ "$(show "$program")" = "$expected" ] || fail "with no --dir the installed program did not show its pictures"
    # A tree moved whole keeps finding its pictures.
    mv "$prefix" "$work/moved"
    [ "$(show "$work/moved/bin/slideshow")" = "$expected" ] || fail "the moved program lost its pictures"
    ;;
  current_directory)
    # Pictures in the current directory, in any case of letters, come first.
    # shellcheck source=test_pictures.sh
    source "$here/test_pictures.sh"
    MakeTestPictures "$work/own"
    mv "$work/own/demo1.pic" "$home/DEMO1.PIC"
    mv "$work/own/demo2.pic" "$home/Demo2.Pic"
    [ "$(show "$program")" = "$(show "$program" --dir "$home")" ] || fail "the current directory's pictures were not shown"
    # A directory named on the command line is used even when it has none.
    mkdir "$work/empty"
    screen=$("$program" --dir "$work/empty" --keys '{Enter}{Enter}' || true)
    grep -qF 'File not found in line 10' <<<"$screen" || fail "an empty --dir did not report the missing picture"
    ;;
  help_footer)
    # --help says which directory drive C: is.
    help=$("$program" --help | tr '\n' ' ')
    grep -qF "drive C: is $shared, the pictures installed with the program" <<<"$help" ||
      fail "--help does not name $shared"
    touch "$home/demo2.pic"
    help=$("$program" --help | tr '\n' ' ')
    grep -qF "drive C: is the current directory, which holds the show's pictures" <<<"$help" ||
      fail "--help does not name the current directory, which holds a picture"
    ;;
  manual_page)
    # The page is installed, man renders it without a warning, and it covers every
    # option that --help lists.
    page=$prefix/share/man/man1/slideshow.1.gz
    [ -f "$page" ] || fail "no manual page at $page"
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns: $warnings"
    rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
    options=$("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
    [ -n "$options" ] || fail "--help lists no options"
    for option in $options; do
      grep -qF -- "$option" <<<"$rendered" || fail "the manual page does not describe $option"
    done
    version=$("$program" --version)
    grep -qF "$version" <<<"$rendered" || fail "the manual page is not of version $version"
    ;;
  picture_tool)
    # slideshow-picture is installed beside the show, with its manual page, which
    # covers every option that the help of each command lists.
    tool=$prefix/bin/slideshow-picture
    [ -x "$tool" ] || fail "no slideshow-picture in $prefix/bin"
    help=$("$tool" --help)
    grep -qF 'import' <<<"$help" || fail "slideshow-picture --help lists no import: $help"
    page=$prefix/share/man/man1/slideshow-picture.1.gz
    [ -f "$page" ] || fail "no manual page at $page"
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns: $warnings"
    rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
    for command in make render export import info thumbs view; do
      grep -qE "^ {7}$command( |$)" <<<"$rendered" || fail "the manual page does not describe $command"
      for option in $("$tool" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        grep -qF -- "$option" <<<"$rendered" || fail "the manual page does not describe $command's $option"
      done
    done
    # The installed tool makes the bundled pictures as they are.
    "$tool" make "$bundled/demo1.txt" -o "$work/demo1.pic"
    cmp "$work/demo1.pic" "$bundled/demo1.pic" || fail "the installed tool does not make demo1.pic"
    ;;
  licences)
    # The program's licence, and the notice of the font whose glyphs it carries.
    docs=$prefix/share/doc/slideshow
    grep -q 'GNU GENERAL PUBLIC LICENSE' "$docs/GPL-2" || fail "no licence text in $docs"
    grep -q 'Linux Console Tools data' "$docs/console-data-copyright" || fail "no notice of console-data in $docs"
    ;;
  after_show)
    [ -f "$prefix/share/man/man1/slideshow.1.gz" ] || fail "no manual page installed"
    [ -f "$shared/demo1.pic" ] && [ -f "$shared/demo2.pic" ] || fail "no pictures installed"
    [ "$(show "$program")" = "$(show "$build/slideshow" --dir "$bundled")" ] ||
      fail "the installed program does not show the bundled pictures"
    [ -x "$prefix/bin/slideshow-picture" ] || fail "slideshow-picture was not installed"
    [ -f "$prefix/share/man/man1/slideshow-picture.1.gz" ] || fail "no manual page of slideshow-picture installed"
    "$build/slideshow-picture" make "$bundled/demo1.txt" -o "$work/demo1.pic" || fail "slideshow-picture was not built"
    cmp "$work/demo1.pic" "$bundled/demo1.pic" || fail "slideshow-picture did not remake demo1.pic"
    "$build/slideshow-picture" render "$work/demo1.pic" -o "$work/demo1.png" || fail "slideshow-picture cannot draw"
    ;;
  *) fail "no such scenario" ;;
esac
echo "PASS [$scenario]"
