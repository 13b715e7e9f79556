#pragma once
// One reset of every piece of process-wide state, for tests and benchmarks between cases.

// Restores the start values of everything the console keeps process-wide: the setup store and its
// shadows, device identity, parameter images, rings and link flags, read-all and upload state, the
// transfers, the UI state, language, density, ANSI code page, main window and the command notice
// handler. It is the state of a freshly started process, before the user's model reset (ResetAll).
//
// THE ONE LIST: every change that adds process-wide state (a g_ variable, a seam, a cache) adds its
// reset here, so no test starts from another test's leftovers.
//
// Never call it while a link object runs. The message box and file dialog seams are left alone: the
// base fixture (KoraTest) owns them.
void ResetProcessState();
