// Drovimax's program frame: the start pass, the hidden window and its
// message loop, and the end passes.
#pragma once
#include <windows.h>

// The hidden window's class and title.
extern const char kDrovimaxClass[];

// Runs the program; returns its exit code (0 when the window class cannot be registered).
int RunDrovimax(HINSTANCE hInstance);
