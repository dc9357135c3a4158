// The report after the run: a few plain lines left in the shell once the
// terminal is restored, since the restore wipes the phases' own reports. They
// say what was written where, and where the previous versions are kept.
#pragma once

// Writes the report on standard output; the screen must be closed.
void WriteRunReport();

// The exit code of a run that went to its end: 0, or 6 when another program
// changed the document or the dictionary while it was rewritten and orx's text
// was kept beside it.
int RunExitCode();
