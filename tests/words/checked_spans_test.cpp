/*
 * Scans small documents and compares the words recorded, with their lines, against a list written
 * beside the document. Tables for links, Markdown, HTML and TeX feed one parameterized test, which
 * goes through ScannedWords: reset the run, write the document to a fresh folder, set the mode,
 * scan, read the index back as text. The tests at the end need no such table: they check how a
 * mode is chosen and named, hold the Markdown scan's line numbers against the plain scan's, and
 * hold the quick link test against the full one.
 */
#include "words/checked_spans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "run/run_state.h"
#include "support/files/files.h"
#include "support/files/located_names.h"
#include "testkit/case_name.h"
#include "testkit/index_text.h"
#include "testkit/run_end.h"
#include "testkit/temp_dir.h"
#include "words/links.h"
#include "words/scan.h"
#include "words/word_tree.h"

namespace {

// The words the scan takes from a document in a mode, with their lines:
// "bold@1 text@1".
std::string ScannedWords(MarkupMode mode, const std::string& bytes) {
  // The line test below calls this twice for one comparison, while the tests' main resets the run
  // only before a test. Without a reset here the first document's words would still be in the
  // index for the second.
  UseTestSyscalls();
  ResetRun();
  const ScopedTempDir folder;
  const std::string& dir = folder.path;
  DocFile = DocName = dir + "/document";
  WriteFile(DocFile, bytes);
  // The file's name has no extension to choose a mode by, so the case's mode is set outright,
  // after ResetRun and before the scan.
  DocumentMode = mode;
  // EXPECT, because gtest's ASSERT macros return no value and cannot stand in a function that
  // returns a string. After a failed scan the index is still read and compared.
  EXPECT_TRUE(ScanDocumentUnseen());
  const std::string text = IndexText();
  ResetFiles();
  return text;
}

// A new case needs a name that no other case of its table has: gtest refuses two tests of one name
// in an instantiation.
struct Case {
  const char* name;
  MarkupMode mode;
  std::string bytes;
  // Lower-case words in byte order, a blank between them; a word on several lines has their
  // numbers after one @, divided by commas. Empty when the document holds no word to check.
  std::string words;
};

class CheckedSpansTest : public testing::TestWithParam<Case> {};

TEST_P(CheckedSpansTest, ChecksOnlyTheProse) {
  const Case& c = GetParam();
  EXPECT_EQ(ScannedWords(c.mode, c.bytes), c.words);
}

constexpr MarkupMode kPlain = MarkupMode::kPlain;
constexpr MarkupMode kMarkdown = MarkupMode::kMarkdown;
constexpr MarkupMode kHtml = MarkupMode::kHtml;
constexpr MarkupMode kTex = MarkupMode::kTex;

const Case kLinkCases[] = {
    {"url at a line's end", kPlain, "see https://exmpl.org/pth\nnext\n", "next@2 see@1"},
    {"url in brackets", kPlain, "(https://exmpl.org/pth)word [ftp://a.b/c]more\n", "more@1 word@1"},
    {"url followed by a full stop", kPlain, "at http://exmpl.org/pth. Then\n", "at@1 then@1"},
    {"url in angle brackets and quotes", kPlain, "<svn+ssh://hst/rpo>one \"http://x.y/z\"two\n",
     "one@1 two@1"},
    {"ipv6 host", kPlain, "at http://[2001:db8::1]:8080/indx.html, [https://[::1]/pge] on\n",
     "at@1 on@1"},
    {"scheme starts at a letter", kPlain, "12git+ssh://hst/rpo ok\n", "ok@1"},
    {"www host", kPlain, "go to www.exmpl.com/pth or WWW.Exmpl.org.\n", "go@1 or@1 to@1"},
    {"www as a word", kPlain, "awww. www is www\n", "awww@1 is@1 www@1"},
    {"mailto", kPlain, "write mailto:jon@exmpl.org now\n", "now@1 write@1"},
    {"e-mail address", kPlain, "jon.doee+tag@mail.exmpl.com, thanks\n", "thanks@1"},
    {"e-mail address at the end of a sentence", kPlain, "mail jon@exmpl.org.\n", "mail@1"},
    {"at without a domain", kPlain, "meet me @home or at jon@localhst\n",
     "at@1 home@1 jon@1 localhst@1 me@1 meet@1 or@1"},
    {"colon without slashes", kPlain, "note: teh list\n", "list@1 note@1 teh@1"},
};
INSTANTIATE_TEST_SUITE_P(Links, CheckedSpansTest, testing::ValuesIn(kLinkCases), CaseName<Case>);

const Case kMarkdownCases[] = {
    {"heading and paragraph", kMarkdown, "# Hedng\n\nSome prse.\n", "hedng@1 prse@3 some@3"},
    {"setext heading", kMarkdown, "Titl\n====\n", "titl@1"},
    {"emphasis next to text", kMarkdown, "**bold**text _emph_ ~~strk~~\n",
     "bold@1 emph@1 strk@1 text@1"},
    {"code span", kMarkdown, "one `code span` two\n", "one@1 two@1"},
    {"fenced code", kMarkdown, "one\n\n```sh\ncode here\n```\ntwo\n", "one@1 two@6"},
    {"tilde fence", kMarkdown, "~~~\ncode\n~~~\nafter\n", "after@4"},
    {"fence never closed", kMarkdown, "one\n\n```\ncode\nmore code\n", "one@1"},
    {"indented code", kMarkdown, "para\n\n    code block\n\nnext\n", "next@5 para@1"},
    {"link text, destination and title", kMarkdown, "[lnk txt](https://x.org/pth \"Titl wrd\")\n",
     "lnk@1 titl@1 txt@1 wrd@1"},
    {"image alt and title", kMarkdown, "![alt txt](pic.png 'ttl')\n", "alt@1 ttl@1 txt@1"},
    {"reference link and definition", kMarkdown,
     "see [the doc][ref]\n\n[ref]: https://x.org/dfn \"Deftitl\"\n", "deftitl@3 doc@1 see@1 the@1"},
    {"unused reference definition", kMarkdown, "[ref]: https://x.org/unusd\n", ""},
    {"a link whose address the parser decodes", kMarkdown,
     "[lnk](http://x.org/a&amp;b\\_c) <a&amp;b@x.org> wrd\n", "lnk@1 wrd@1"},
    {"autolinks", kMarkdown, "<https://x.org/auto> and <jon@mail.org> too\n", "and@1 too@1"},
    {"bare url in prose", kMarkdown, "at https://x.org/bare.\n", "at@1"},
    {"inline html", kMarkdown, "one<b>two</b>three <span class=\"cls\">in</span>\n",
     "in@1 one@1 three@1 two@1"},
    {"html comment", kMarkdown, "text <!-- hidn cmnt --> more\n", "more@1 text@1"},
    {"inline html over lines", kMarkdown,
     "one <!-- hidn\nlins\n--> two <span\n  class=\"cls\" title=\"ttl\">in</span>\n",
     "in@4 one@1 ttl@4 two@3"},
    {"html block", kMarkdown, "<div class=\"cls\" title=\"Ttl\">\ninsid <i>it</i>\n</div>\n\nout\n",
     "insid@2 it@2 out@5 ttl@1"},
    {"html block comment over lines", kMarkdown, "<!--\nhidn\nlins\n-->\n\nshwn\n", "shwn@6"},
    {"entity ends a word", kMarkdown, "caf&eacute;s one&amp;two\n", "caf@1 one@1 two@1"},
    {"table cells", kMarkdown, "| Colmn | Othr |\n|---|:---:|\n| cel | `cd` |\n",
     "cel@3 colmn@1 othr@1"},
    {"nested lists", kMarkdown, "- frst\n  - scnd\n    1. thrd\n", "frst@1 scnd@2 thrd@3"},
    {"nested quotes", kMarkdown, "> outr\n> > innr\n> > - itm `cd`\n", "innr@2 itm@3 outr@1"},
    {"code in a quoted list", kMarkdown, "> - itm\n>\n>   ```\n>   cde\n>   ```\n", "itm@1"},
    {"front matter", kMarkdown, "---\ntitle: Frnt\ntags: [a, b]\n---\n# Hed\n", "hed@5"},
    {"front matter closed by dots", kMarkdown, "---\nkey: vlu\n...\nbody\n", "body@4"},
    {"front matter with crlf line ends", kMarkdown, "---\r\ntitle: Frnt\r\n---\r\n# Hed\r\n",
     "hed@4"},
    {"a byte order mark before front matter and code", kMarkdown,
     "\xef\xbb\xbf---\nkey: vlu\n---\n    cde\n\nbody\n", "body@6"},
    {"a rule is no front matter", kMarkdown, "---\n\nprse\n", "prse@3"},
    {"front matter only at the top", kMarkdown, "top\n\n---\nkey: vlu\n---\n", "key@4 top@1 vlu@4"},
    {"escapes separate", kMarkdown, "one\\*two\\_three\n", "one@1 three@1 two@1"},
    {"hard and soft breaks", kMarkdown, "one  \ntwo\nthree\n", "one@1 three@3 two@2"},
    {"crlf line ends", kMarkdown, "# Hed\r\n\r\n`cd` wrd\r\n", "hed@1 wrd@3"},
    {"the data ends at a 26 where a line begins", kMarkdown, "# Hed\n\x1a# Gone\n", "hed@1"},
    {"a 26 inside a line", kMarkdown, "one\x1atwo\n", "one@1 two@1"},
    {"a last line without its end", kMarkdown, "one\r\n`cd` two", "one@1 two@2"},
    {"links right after the words before them, the text going on", kMarkdown,
     "see,http://exmpl.org/pth mail,jon@exmpl.org now\n\nthe text goes on past both\n",
     "both@3 goes@3 mail@1 now@1 on@3 past@3 see@1 text@3 the@3"},
};
INSTANTIATE_TEST_SUITE_P(Markdown, CheckedSpansTest, testing::ValuesIn(kMarkdownCases),
                         CaseName<Case>);

// Of the attributes here, alt and title are prose, whichever way they are quoted; class, href, id
// and src are not. An entity ends a word even where it stands for a letter, so "na&#239;ve" gives
// na and ve, and "&#x41;bc" gives bc. In "a < b and c <= d" the "<" opens no tag, or "and" would
// be lost; the single letters are too short to be recorded.
const Case kHtmlCases[] = {
    {"text of elements", kHtml, "<p>Some <b>bold</b>text</p>\n", "bold@1 some@1 text@1"},
    {"words next to tags", kHtml, "one<b>two</b>three\n", "one@1 three@1 two@1"},
    {"alt and title", kHtml, "<img src=\"pic.png\" alt=\"Alt txt\" title='Ttl'>\n",
     "alt@1 ttl@1 txt@1"},
    {"entities in an attribute", kHtml, "<img alt=\"caf&eacute;s &amp; na&#239;ve\">\n",
     "caf@1 na@1 ve@1"},
    {"unquoted attribute", kHtml, "<img alt=Unqtd class=hidn>\n", "unqtd@1"},
    {"other attributes", kHtml, "<a href=\"https://x.org\" class=\"hidn\" id=idnt>lnk</a>\n",
     "lnk@1"},
    {"comment", kHtml, "one <!-- hidn\nlins --> two\n", "one@1 two@2"},
    {"script and style", kHtml,
     "<script>var hidn = 1;</script>one<style>.cls { colr: red }</style>two\n", "one@1 two@1"},
    {"script in capitals", kHtml, "<SCRIPT type=\"x\">hidn</Script>shwn\n", "shwn@1"},
    {"cdata and processing instructions", kHtml,
     "<?xml version=\"1.0\"?><r><![CDATA[hidn]]>shwn</r>\n", "shwn@1"},
    {"doctype", kHtml, "<!DOCTYPE html>\n<title>Pge</title>\n", "pge@2"},
    {"entities end words", kHtml, "caf&eacute;s na&#239;ve &#x41;bc &amp\n",
     "amp@1 bc@1 caf@1 na@1 ve@1"},
    {"a lone angle bracket", kHtml, "a < b and c <= d\n", "and@1"},
    {"tag over lines", kHtml, "<a\n href=\"x\"\n title=\"Ttl\">lnk</a>\n", "lnk@3 ttl@3"},
};
INSTANTIATE_TEST_SUITE_P(Html, CheckedSpansTest, testing::ValuesIn(kHtmlCases), CaseName<Case>);

// An escaped sign has no special meaning: "\%" starts no comment, and "\$" does not close the math
// around it. Math that is never closed hides what follows, so "one $two" gives one. Both
// apostrophes of a closing quote go, where the plain word rule would keep the first of two. The
// "ll" of a table's layout is long enough to be a word, so its absence shows that the layout is
// skipped.
const Case kTexCases[] = {
    {"commands and their arguments", kTex, "\\section{Introduction} \\emph{one}two\n",
     "introduction@1 one@1 two@1"},
    {"comment", kTex, "text % hidn cmnt\nmore \\% shwn\n", "more@2 shwn@2 text@1"},
    {"inline math", kTex, "one $x + yy$ two \\(zz\\) three\n", "one@1 three@1 two@1"},
    {"display math", kTex, "one $$aa \\$ bb$$ two \\[cc\\] three\n", "one@1 three@1 two@1"},
    {"math environment", kTex, "one\n\\begin{equation}\nxx = yy\n\\end{equation}\ntwo\n",
     "one@1 two@5"},
    {"naming commands", kTex,
     "\\documentclass[a4paper]{article}\\usepackage[utf8]{inputenc}\\label{sec:intr}"
     "\\ref{fig:one}\\cite{knth}\\includegraphics[width=2cm]{pic}\\url{https://x.org}\n",
     ""},
    {"href", kTex, "\\href{https://x.org/pth}{lnk txt}\n", "lnk@1 txt@1"},
    {"environments", kTex, "\\begin{itemize}\n\\item frst\n\\end{itemize}\n", "frst@2"},
    {"options of an environment", kTex,
     "\\begin{figure}[htbp]\n\\caption{Captn}\n\\end{figure}\n\\begin{itemize} [lftmrgn=2em]\n",
     "captn@2"},
    {"table layout", kTex, "\\begin{tabular}{|ll|c|}\ncel\n\\end{tabular}\n", "cel@2"},
    {"verbatim", kTex, "\\begin{verbatim}\nhidn\n\\end{verbatim}\n\\verb|cde| shwn\n", "shwn@4"},
    {"escaped characters", kTex, "one\\\\two \\&three\n", "one@1 three@1 two@1"},
    {"quotes", kTex, "``quotd'' and `sngl' dn't\n", "and@1 dn't@1 quotd@1 sngl@1"},
    {"a url in a group", kTex, "\\emph{http://x.org/pth}wrd and {https://y.org}two\n",
     "and@1 two@1 wrd@1"},
    {"unclosed math", kTex, "one $two\n", "one@1"},
};
INSTANTIATE_TEST_SUITE_P(Tex, CheckedSpansTest, testing::ValuesIn(kTexCases), CaseName<Case>);

// The part after the last dot decides, so "a.md.txt" is plain. A dot that begins the name, as in
// ".md", or one in a folder's name, as in "dir.md/notes", starts no extension.
TEST(ModeOfNameTest, ChoosesByTheExtensionInAnyCase) {
  struct NameCase {
    const char* name;
    MarkupMode mode;
  };
  const NameCase cases[] = {
      {"README.md", kMarkdown},  {"notes.MARKDOWN", kMarkdown},
      {"a.mdown", kMarkdown},    {"a.mkd", kMarkdown},
      {"dir/a.Mkdn", kMarkdown}, {"page.html", kHtml},
      {"page.HTM", kHtml},       {"a.xhtml", kHtml},
      {"data.xml", kHtml},       {"paper.tex", kTex},
      {"a.latex", kTex},         {"a.LTX", kTex},
      {"LETTER.TXT", kPlain},    {"README", kPlain},
      {".md", kPlain},           {"dir.md/notes", kPlain},
      {"a.md.txt", kPlain},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ModeOfName(c.name), c.mode);
  }
}

TEST(ModeNamedTest, TakesTheFourNames) {
  MarkupMode mode = kPlain;
  for (MarkupMode m : {kPlain, kMarkdown, kHtml, kTex}) {
    EXPECT_TRUE(ModeNamed(NameOfMode(m), mode));
    EXPECT_EQ(mode, m);
  }
  EXPECT_FALSE(ModeNamed("Markdown", mode));
  EXPECT_FALSE(ModeNamed("", mode));
}

// Lines of every length from 0 to 150, their ends at every place of the
// blocks the line ends are looked for in, some ended by CR LF, and a 26 at a
// line's start after them: read whole as Markdown, prose without markup, the
// words and their lines are those of the plain scan, line by line.
TEST(CheckedSpansLinesTest, FindsTheLinesAsTheLineReaderDoes) {
  std::string bytes;
  for (int i = 0; i <= 150; ++i) {
    // The fourth and fifth letters count in base 26, so from i = 5 on a line begins with a word of
    // its own: i = 30 gives "wrdeb". A line numbered wrongly therefore changes the index text
    // instead of hiding behind a repeated word.
    std::string line = "wrd" + std::string(1, static_cast<char>('a' + i % 26)) +
                       std::string(1, static_cast<char>('a' + i / 26));
    while (line.size() + 3 <= static_cast<size_t>(i)) line += " zy";
    // Cuts the word for i below 5, so that i = 0 leaves an empty line. The min keeps resize from
    // filling up with null bytes: i = 7 stays at five bytes.
    line.resize(std::min(line.size(), static_cast<size_t>(i)));
    bytes += line + (i % 5 == 0 ? "\r\n" : "\n");
  }
  // The trace shows the length of the end, 0 or 6, which tells the two rounds apart.
  for (const std::string& end : {std::string(), std::string("\x1a") + "gone\n"}) {
    SCOPED_TRACE(end.size());
    EXPECT_EQ(ScannedWords(kMarkdown, bytes + end), ScannedWords(kPlain, bytes + end));
  }
}

// The quick test finds a link wherever the full one does, and only there:
// each kind of link at every place of texts around the sixteen bytes the test
// takes at a time.
TEST(LinksTest, HoldsLinkWheneverALinkIsRemoved) {
  const std::string links[] = {"http://q", "www.q", "mailto:q", "a@b.c", "a.b", "q:", "@", "w."};
  for (const std::string& link : links) {
    // From 0 to 40 blanks move the link's beginning over every offset within sixteen bytes, and 17
    // dots after it reach past a whole block. The last four texts of the list are only pieces of
    // links or look like them; which of them count is left to KeepOutsideLinks.
    for (size_t before = 0; before <= 40; ++before) {
      for (size_t after : {0, 1, 17}) {
        const std::string text = std::string(before, ' ') + link + std::string(after, '.');
        SCOPED_TRACE(text);
        TextParts parts;
        KeepOutsideLinks(text, {0, static_cast<uint32_t>(text.size())}, parts);
        // A text without a link comes back as one part from 0 to its end; anything else means that
        // something was taken out. The size is tested first because a text that is wholly a link
        // may leave no part to look at.
        const bool removed =
            parts.size() != 1 || parts[0].start != 0 || parts[0].end != text.size();
        EXPECT_EQ(HoldsLink(text), removed);
      }
    }
  }
}

}  // namespace
