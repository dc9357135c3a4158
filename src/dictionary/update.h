// The dictionary update: the words chosen for adding merged into the dictionary
// at their places, the previous dictionary kept as its backup.
#pragma once

// Does nothing when AddCount is 0.
void UpdateDictionary();
