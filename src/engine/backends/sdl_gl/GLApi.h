#pragma once
// The OpenGL entry points the renderer uses, and the three facts it asks of the context.
//
// On the desktop they come from libepoxy (desktop GL 3.3 core or GLES 3.0, whichever the window
// made); in the browser from emscripten's GLES 3 headers over WebGL 2. The renderer includes this
// header only, so the choice is made here.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#include <emscripten/html5_webgl.h>

namespace eng::gl {
/// GLSL ES 3.00 shaders and the ES subset.
inline bool IsES() { return true; }
/// Version as major * 10 + minor (WebGL 2 is OpenGL ES 3.0).
inline int Version() { return 30; }
/// GL calls without a current context would fail; objects of a lost context are gone anyway.
inline bool HasContext() { return emscripten_webgl_get_current_context() != 0; }
}  // namespace eng::gl
#else
#include <SDL.h>
#include <epoxy/gl.h>

namespace eng::gl {
inline bool IsES() { return !epoxy_is_desktop_gl(); }
inline int Version() { return epoxy_gl_version(); }
inline bool HasContext() { return SDL_GL_GetCurrentContext() != nullptr; }
}  // namespace eng::gl
#endif
