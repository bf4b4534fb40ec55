#pragma once
// Whether this display can host the 3D view. Where it cannot (a platform without OpenGL
// windows such as "offscreen", an X display without GLX and without EGL), the program
// runs with a panel that only says so; creating the OpenGL widget there would end the
// process.

// True when a context of the panel's format can be created and made current on a
// surface of the running application's platform (call after the application exists).
bool opengl_available();
