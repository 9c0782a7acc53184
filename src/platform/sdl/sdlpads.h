// Game controllers through SDL's game controller layer, handed to the pads unit: hot plugging by
// the controller's identity, its buttons and its left stick. SDL reads extra mappings from
// SDL_GAMECONTROLLERCONFIG itself.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/pads.h"

namespace zr {

class SdlPads {
public:
    // Starts SDL's game controller layer; the pads already there arrive as events. With
    // ZR_TEST_VIRTUAL_PADS naming a FIFO, the window tests' virtual pads are driven from it.
    void open();
    // Closes the controllers and the test pads; SDL itself is shut down by the caller.
    void close();
    // Hands a controller event to the pads; false for any other event.
    bool event(const SDL_Event& e, PadSink& sink);
    // Carries out the next of the test pads' commands waiting in the FIFO (nothing without it),
    // and hands the controller events it causes to the pads at once.
    void poll(PadSink& sink);

private:
    struct Controller {
        SDL_GameController* gc = nullptr;
        SDL_JoystickID id = -1;
        int place = -1;
        int x = 0, y = 0;
    };
    Controller* find(SDL_JoystickID id);
    void added(int deviceindex, PadSink& sink);
    void removed(SDL_JoystickID id, PadSink& sink);
    void virtualcommand(const std::string& line);

    bool started_ = false;
    Pads pads_;
    // More controllers may be connected than there are places; only those with a place are open.
    Controller controllers_[MAXPADS];

    // The window tests' virtual pads: one SDL virtual joystick a place, and the FIFO feeding them.
    SDL_Joystick* virtual_[MAXPADS] = {};
    int fifo_ = -1;
    std::string pending_;
};

}  // namespace zr
