#pragma once
// What the status and shadow windows share: a borderless form that shows one PNG
// from the program's resource folder as a click-through, per-pixel-alpha layered
// window of the picture's size.
#include "ExtCtrls.h"
#include "Forms.h"
#include "layered.h"

// Decodes exeDir + relativePath, puts it at (0, 0) in a picture owned by form and
// makes form the layered window of that picture. A missing file raises the file
// error before anything is made.
TImage* BuildLayeredPicture(TForm* form, const wchar_t* relativePath, lm::TPerPixelLayeredFormMaker& maker);

// Frees the picture when it exists and clears the reference.
void FreePicture(TImage*& picture);
