#pragma once
// freeglut's bitmap fonts for the texts of the 3D view. freeglut ends the process when
// it cannot open the X display, and when a character is drawn before it was
// initialised; so it is initialised once per process, and only after the display was
// seen to open. Without it the texts are left out (one log line).

// True when the bitmap fonts can be used (initialises freeglut on the first call).
bool bitmap_text_available();

// freeglut's font handle for a Font_ID: 4 Times Roman 10, 5 Times Roman 24,
// 7 Helvetica 12, 8 (and any other value) Helvetica 18.
void* bitmap_font(int font_id);
