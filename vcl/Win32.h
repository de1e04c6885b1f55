#pragma once
// The Win32 headers as our Windows sources include them. The A/W macros below would
// rename members of ours that share their names (TCanvas::DrawText, TCanvas::TextOut,
// GetObject); callers of the system functions name the W form explicitly.
#include <windows.h>

#undef DrawText
#undef GetObject
#undef TextOut
