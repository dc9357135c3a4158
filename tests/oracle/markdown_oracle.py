#!/usr/bin/env python3
"""Checks orx's Markdown mode against another CommonMark parser: for each
Markdown file that the Debian packages given ship under /usr/share/doc (a .gz
one is read unpacked), the words that
`orx --list --mode=markdown` prints must be exactly the words of the prose
that markdown-it finds (its text tokens, alt texts, link titles and the text
between raw HTML's tags), URLs and e-mail addresses taken out, that the
dictionary lacks.

    markdown_oracle.py ORX DICTIONARY PACKAGE...

A package that is not installed is passed over; with no file left the check
is skipped (exit code 77, which CTest reads as skipped).
"""
import gzip
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

from markdown_it import MarkdownIt

SKIPPED = 77

LINKS = re.compile(
    r"[A-Za-z][A-Za-z0-9+.-]*://[^\s)\]>\"']*"
    r"|(?<![A-Za-z0-9])(?:www\.|mailto:)[^\s)\]>\"']+"
    r"|[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)+")
ENTITY = re.compile(r"&(?:#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);")
SCRIPTS = ("LATIN", "GREEK", "CYRILLIC")
APOSTROPHES = "'\u2019"


class HtmlProse(html.parser.HTMLParser):
    """The text between tags, outside script and style, and alt and title."""

    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.prose = []
        self.hidden = 0

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "style"):
            self.hidden += 1
        self.prose += [value or "" for name, value in attrs if name in ("alt", "title")]
        self.prose.append(" ")

    def handle_endtag(self, tag):
        if tag in ("script", "style"):
            self.hidden = max(0, self.hidden - 1)
        self.prose.append(" ")

    def handle_data(self, data):
        self.prose.append(" " if self.hidden else data)

    def handle_entityref(self, name):
        self.prose.append(" ")

    def handle_charref(self, name):
        self.prose.append(" ")


def html_prose(text):
    parser = HtmlProse()
    parser.feed(text)
    parser.close()
    return " ".join(parser.prose)


def escape_separates(state, silent):
    """A backslash escape as markdown-it reads it, with a blank for the
    backslash; a backslash before a line end is left to markdown-it."""
    src, pos = state.src, state.pos
    if src[pos] != "\\" or pos + 1 >= state.posMax:
        return False
    escaped = src[pos + 1]
    if not (escaped.isascii() and not escaped.isalnum() and escaped.isprintable() and escaped != " "):
        return False
    if not silent:
        state.pending += " " + escaped
    state.pos += 2
    return True


def without_front_matter(text):
    lines = text.split("\n")
    if not lines or lines[0].rstrip() != "---":
        return text
    for i in range(1, len(lines)):
        if lines[i].rstrip() in ("---", "..."):
            return "\n" * i + "\n".join(lines[i + 1:])
    return text


def inline_prose(children):
    pieces = []
    autolink = False
    for token in children:
        if token.type == "link_open":
            autolink = token.markup == "autolink"
            pieces.append(" " + (token.attrGet("title") or "") + " ")
        elif token.type == "link_close":
            autolink = False
            pieces.append(" ")
        elif token.type == "text" and not autolink:
            pieces.append(token.content)
        elif token.type == "image":
            pieces.append(" " + inline_prose(token.children or []) + " ")
            pieces.append(" " + (token.attrGet("title") or "") + " ")
        elif token.type == "html_inline":
            pieces.append(" " + html_prose(token.content) + " ")
        else:
            pieces.append(" ")
    return "".join(pieces)


def prose_of(text):
    # Entities and the backslashes of escapes are markup, which separates
    # words: an entity is left in the text and taken out below, an escaped
    # character follows a blank.
    parser = MarkdownIt("commonmark").enable(["table", "strikethrough"]).disable("entity")
    parser.inline.ruler.before("escape", "escape_separates", escape_separates)
    pieces = []
    # A byte order mark is no text, and front matter may follow it.
    for token in parser.parse(without_front_matter(text.removeprefix("\ufeff"))):
        if token.type == "inline":
            pieces.append(inline_prose(token.children or []))
        elif token.type == "html_block":
            pieces.append(html_prose(token.content))
        pieces.append("\n")
    return ENTITY.sub(" ", "".join(pieces))


def is_letter(c, utf8):
    if c.isascii():
        return c.isalpha()
    return utf8 and unicodedata.category(c).startswith("L") and \
        unicodedata.name(c, "").startswith(SCRIPTS)


def words_of(text, utf8):
    """The words by orx's rule: a letter, then letters, marks and apostrophes,
    less one trailing apostrophe, two letters at least, lowered, the accents
    composed with their letters."""
    words = set()
    i = 0
    while i < len(text):
        if not is_letter(text[i], utf8):
            i += 1
            continue
        j, letters, last = i, 0, i
        while j < len(text) and (is_letter(text[j], utf8) or (text[j] in APOSTROPHES and (utf8 or text[j] == "'"))
                                 or (utf8 and unicodedata.category(text[j]).startswith("M"))):
            if not unicodedata.category(text[j]).startswith("M"):
                letters += 1
                last = j
            j += 1
        end = j
        if text[last] in APOSTROPHES:
            end, letters = last, letters - 1
        if letters >= 2:
            lowered = "".join(c.lower()[0] for c in text[i:end]).replace("\u2019", "'")
            words.add(unicodedata.normalize("NFC", lowered))
        i = j
    return words


def document_text(path):
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    data = data.split(b"\x1a")[0] if data.startswith(b"\x1a") else data
    try:
        text = data.decode("utf-8")
        return text, any(ord(c) > 127 for c in text), data
    except UnicodeDecodeError:
        return data.decode("latin-1"), False, data


def markdown_files(packages):
    files = []
    for package in packages:
        listed = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True).stdout
        files += [f for f in listed.split("\n") if f.startswith("/usr/share/doc/")
                  and f.endswith((".md", ".md.gz", ".markdown")) and os.path.isfile(f)]
    return sorted(files)


def main():
    orx, dictionary = os.path.abspath(sys.argv[1]), sys.argv[2]
    files = markdown_files(sys.argv[3:])
    if not files:
        print("no Markdown file to check against")
        return SKIPPED
    known = {line.rstrip(" \r\n") for line in open(dictionary, encoding="utf-8", errors="surrogateescape")}
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(dictionary, os.path.join(folder, "ORTHEX.DCT"))
        for path in files:
            text, utf8, data = document_text(path)
            document = os.path.join(folder, "document.md")
            with open(document, "wb") as out:
                out.write(data)
            expected = sorted(w for w in words_of(LINKS.sub(" ", prose_of(text)), utf8)
                              if w not in known)
            # A home of its own, so that no list of the user's own words counts.
            run = subprocess.run([orx, "--list", "--mode=markdown", "document.md"], cwd=folder,
                                 stdin=subprocess.DEVNULL, capture_output=True,
                                 env={"PATH": "/usr/bin:/bin", "HOME": folder})
            listed = run.stdout.decode("utf-8", "surrogateescape").split("\n")[:-1]
            wanted = sorted(expected, key=lambda w: w.encode("utf-8"))
            if run.returncode != (1 if wanted else 0) or listed != wanted:
                failures += 1
                print(f"{path}: orx {run.returncode}, listed but not prose: "
                      f"{sorted(set(listed) - set(wanted))}, prose not listed: "
                      f"{sorted(set(wanted) - set(listed))}")
    print(f"{len(files) - failures} of {len(files)} files agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
