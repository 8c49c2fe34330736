#pragma once
// The program's icons and style sheet are compiled into the static resources
// library; a static library's resources must be registered by hand, once,
// before the first ":/" path is read (the program's main and the test main).
void InitializeResources();
