// A hidden window with a compatibility GL context, for drawing tests under Xvfb.
#pragma once

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

// Each test gets its own SDL video session with a hidden 256 by 128 window and a compatibility GL
// context, made in SetUp and destroyed in TearDown.
class GlTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 256, kHeight = 128;

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << "needs a display (run under xvfb-run): " << SDL_GetError();
        // These attributes must be set before the window and context are created, which is when
        // the context takes them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("gl-test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
        glViewport(0, 0, kWidth, kHeight);
        // An opaque black clear with depth cleared gives every test the same starting buffer.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        // The null checks matter because gtest still runs TearDown after a failed assertion in
        // SetUp.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // The colour at (x, y), bottom row first, each channel 0..255.
    static void Read(int x, int y, unsigned char rgba[4]) {
        // Nothing here swaps buffers, so the back buffer holds what was drawn since the clear.
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    static int Red(int x, int y) {
        unsigned char p[4];
        Read(x, y, p);
        return p[0];
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};
