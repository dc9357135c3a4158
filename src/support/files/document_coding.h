// How the document's text is taken: as UTF-8 characters when the document is
// UTF-8 text with a character beyond ASCII, else as code-page bytes, so that
// a document of ASCII or of the code page reads as it always did. The scan
// finds it when it opens the document; every phase that takes words from the
// document or shows its text follows it.
#pragma once

#include <string_view>

#include "support/files/files.h"
#include "support/text/utf8.h"

extern TextCoding DocumentCoding;

// The coding of the data of an input file just opened: its lines, up to the
// byte 26 that ends the data (line_reader.h); what follows that is no part of
// the text. The file is read to its end and opened again at its start, with
// the buffer it had; ascii_text, when given, is set to whether the data is
// ASCII alone. A failed read or opening ends the run.
TextCoding CodingOfFile(TextFile& f, bool* ascii_text = nullptr);

// The coding of a document's data held whole in memory, which ends at its 26
// (a document read at once); ascii_text as for CodingOfFile.
TextCoding CodingOfData(std::string_view data, bool* ascii_text = nullptr);

// The code page, as before any document is opened.
void ResetDocumentCoding();
