#pragma once
// What the program adds to the main window beyond its own controls.

class TForm8;

namespace quillet::ui {

// Gives the main window its menu bar and the commands behind it. Call it
// once, after the window is created and before it is shown; everything it
// creates belongs to the window.
void Attach(TForm8& Form);

}  // namespace quillet::ui
