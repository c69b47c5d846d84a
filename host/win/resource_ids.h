#pragma once
// Ids the program's resource script and the runtime agree on. Pictures go by
// the names the form's description gives them, as RCDATA.

// The program's icon: the first icon group, which Explorer shows on the file
// and the runtime puts on the form's window.
#define WUBRIK_PROGRAM_ICON 1
