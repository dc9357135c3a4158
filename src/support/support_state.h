// The support layer's state as a whole.
#pragma once

// Puts every support unit back to its start-up state (between tests, benchmark
// runs and fuzz inputs): the console with the backend that draws nothing, the
// shared files closed, the document's coding the code page, the heap empty, no
// rewrite remembered, no hooks to the screen, no clean-up step registered, no signal pending, no
// command line, the host's software interrupts and the multitasker not yet
// detected. The system-call table stays as the caller installed it.
void ResetSupport();
