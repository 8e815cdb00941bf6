// Steps of the headless dialog driver as the art book's dialog tests write them.
#pragma once

#include "platform/headless/dialog_driver.h"

// The control's value set as a user would.
inline pf::headless::DialogStep setValue(int id, int value) {
    pf::headless::DialogStep step;
    step.kind = pf::headless::DialogStep::SetValue;
    step.id = id;
    step.value = value;
    return step;
}

// A click on the button.
inline pf::headless::DialogStep press(int id) {
    pf::headless::DialogStep step;
    step.kind = pf::headless::DialogStep::Press;
    step.id = id;
    return step;
}
