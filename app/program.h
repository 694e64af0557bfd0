// The program: the application object, the one window, the event loop.
#pragma once

#include <functional>

class TfrmVexalor;

// Runs Vexalor until its window is closed; returns the exit status.
// `whenShown`, if given, runs once the window is on screen (measurements use
// it to time the start).
int RunVexalor(int argc, char** argv, const std::function<void(TfrmVexalor&)>& whenShown = {});
