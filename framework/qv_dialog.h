// The framework: modal dialogs.
#pragma once

#include "qv_types.h"
