#!/bin/sh
# SPDX-License-Identifier: MIT
# The check against GNU msgfmt -c on GNU gettext's own test inputs for the format kinds both check:
# msgfmt-17 (a Python name left out of plural forms, with and without a range) as GNU writes it,
# and the cases of format-python-2, format-python-brace-2 and format-sh-2, each as a file of its own behind a full header.
# Each file msgfmt -c refuses must fail `check`, and each file `check` fails must be one it refuses.
# usage: bench/check_peer_inputs.sh [BUILD_DIR]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cli=$build/bin/wordmill-cli
[ -x "$cli" ] || { echo "build first: $cli is missing" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

header() {
    cat <<'EOF'
msgid ""
msgstr ""
"Project-Id-Version: GNU bison\n"
"PO-Revision-Date: 2001-04-05 19:47+0200\n"
"Last-Translator: ABC DEF <abc@gnu.uucp>\n"
"Language-Team: test <test@li.org>\n"
"Language: test\n"
"MIME-Version: 1.0\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Content-Transfer-Encoding: 8bit\n"
EOF
}

# msgfmt-17: nplurals=3 with a rule that takes every value infinitely often.
russian='"Plural-Forms: nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;\n"'
mf17() {  # FILE FLAGS FORM0 FORM1
    { header; printf '%s\n\n#: ../roundup/date.py:851\n#, %s\n' "$russian" "$2"
      printf 'msgid "1 %%(number)s/4 hours"\nmsgid_plural "1 %%(number)s/4 hours"\n'
      printf 'msgstr[0] "%s"\nmsgstr[1] "%s"\nmsgstr[2] "час и %%(number)s четвертей"\n' "$3" "$4"; } > "$1"
}
a='час с четвертью'
b='час и %(number)s четверти'
mf17 "$out/mf-17.po1" "python-format" "$a" "$b"
mf17 "$out/mf-17.po2" "python-format, range: 1..3" "$a" "$b"
mf17 "$out/mf-17.po3" "python-format" "$b" "$a"
mf17 "$out/mf-17.po4" "python-format, range: 1..3" "$b" "$a"

# format-KIND-2: a comment line, a msgid line and a msgstr line per case.
cases() {  # KIND FLAG; the data on standard input
    n=0
    while IFS= read -r comment && IFS= read -r id && IFS= read -r str; do
        n=$((n + 1))
        { header; printf '\n#, %s\n%s\n%s\n' "$2" "$id" "$str"; } > "$out/$1-2-$n.po"
    done
}
cases python python-format <<'EOF'
# Valid: %% doesn't count
msgid  "abc%%def"
msgstr "xyz"
# Invalid: invalid msgstr
msgid  "abc%%def"
msgstr "xyz%"
# Valid: same arguments, with different widths
msgid  "abc%2sdef"
msgstr "xyz%3s"
# Invalid: too few arguments
msgid  "abc%sdef%u"
msgstr "xyz%s"
# Invalid: too many arguments
msgid  "abc%udef"
msgstr "xyz%uvw%c"
# Valid: same named arguments, with different widths
msgid  "abc%(date)5s%(time)4s"
msgstr "xyz%(date)4s%(time)5s"
# Valid: permutation
msgid  "abc%(3)d%(1)c%(2)sdef"
msgstr "xyz%(2)s%(1)c%(3)d"
# Invalid: missing argument
msgid  "abc%(2)sdef%(1)u"
msgstr "xyz%(1)u"
# Invalid: missing argument
msgid  "abc%(1)sdef%(2)u"
msgstr "xyz%(2)u"
# Invalid: added argument
msgid  "abc%(foo)udef"
msgstr "xyz%(foo)uvw%(char)c"
# Invalid: added argument
msgid  "abc%(foo)udef"
msgstr "xyz%(foo)uvw%(zoo)c"
# Invalid: unnamed vs. named arguments
msgid  "abc%sdef"
msgstr "xyz%(value)s"
# Invalid: named vs. unnamed arguments
msgid  "abc%(value)sdef"
msgstr "xyz%s"
# Valid: type compatibility
msgid  "abc%s"
msgstr "xyz%r"
# Valid: type compatibility
msgid  "abc%r"
msgstr "xyz%s"
# Valid: type compatibility
msgid  "abc%i"
msgstr "xyz%d"
# Valid: type compatibility
msgid  "abc%i"
msgstr "xyz%u"
# Valid: type compatibility
msgid  "abc%i"
msgstr "xyz%o"
# Valid: type compatibility
msgid  "abc%i"
msgstr "xyz%x"
# Valid: type compatibility
msgid  "abc%i"
msgstr "xyz%X"
# Valid: type compatibility
msgid  "abc%e"
msgstr "xyz%E"
# Valid: type compatibility
msgid  "abc%e"
msgstr "xyz%f"
# Valid: type compatibility
msgid  "abc%e"
msgstr "xyz%g"
# Valid: type compatibility
msgid  "abc%e"
msgstr "xyz%G"
# Invalid: type incompatibility
msgid  "abc%c"
msgstr "xyz%s"
# Invalid: type incompatibility
msgid  "abc%c"
msgstr "xyz%.0s"
# Invalid: type incompatibility
msgid  "abc%c"
msgstr "xyz%i"
# Invalid: type incompatibility
msgid  "abc%c"
msgstr "xyz%e"
# Invalid: type incompatibility
msgid  "abc%s"
msgstr "xyz%i"
# Invalid: type incompatibility
msgid  "abc%.0s"
msgstr "xyz%i"
# Invalid: type incompatibility
msgid  "abc%s"
msgstr "xyz%e"
# Invalid: type incompatibility
msgid  "abc%.0s"
msgstr "xyz%e"
# Invalid: type incompatibility
msgid  "abc%i"
msgstr "xyz%e"
# Invalid: type incompatibility for width
msgid  "abc%g%*g"
msgstr "xyz%*g%g"
EOF
cases python-brace python-brace-format <<'EOF'
# Valid: same named arguments
msgid  "abc{date}{time}"
msgstr "xyz{date}{time}"
# Valid: permutation
msgid  "abc{x3}{x1}{x2}def"
msgstr "xyz{x2}{x1}{x3}"
# Invalid: missing argument
msgid  "abc{x2}def{x1}"
msgstr "xyz{x1}"
# Invalid: missing argument
msgid  "abc{x1}def{x2}"
msgstr "xyz{x2}"
# Valid: added argument (valid since "{zoo}" expands to itself)
msgid  "abc{foo}def"
msgstr "xyz{foo}uvw{zoo}"
# Valid: multiple reuse of same argument
msgid  "{foo} {bar} {baz}"
msgstr "{baz} {bar} {foo} {bar}"
# Valid: single reuse of same argument
msgid  "{baz} {bar} {foo} {bar}"
msgstr "{foo} {bar} {baz}"
EOF
cases sh sh-format <<'EOF'
# Invalid: invalid msgstr
msgid  "abc$file"
msgstr "xyz$file$"
# Valid: same arguments, permutation
msgid  "abc$file in $dir"
msgstr "xyz$dir o $file"
# Invalid: missing argument
msgid  "abc$dir/$file"
msgstr "xyz$file"
# Invalid: added argument
msgid  "abc$file"
msgstr "xyz$file in $dir"
# Invalid: different default value
msgid  "abc${file-/tmpdir}"
msgstr "xyz$file"
EOF

total=0 refused=0 failed=0 agree=0
for f in "$out"/*.po*; do
    total=$((total + 1))
    if msgfmt -c -o /dev/null "$f" 2>/dev/null; then gnu=0; else gnu=1; refused=$((refused + 1)); fi
    if "$cli" check "$f" >/dev/null 2>&1; then wm=0; else wm=1; failed=$((failed + 1)); fi
    if [ $gnu -eq $wm ]; then agree=$((agree + 1)); else echo "differs: $(basename "$f") (msgfmt -c refuses: $gnu, check fails: $wm)"; fi
done
echo "$total files: msgfmt -c refuses $refused, check fails $failed, the same verdict on $agree"
[ $agree -eq $total ]
