// QVLib, the table-driven application framework: the one header the application includes.
#pragma once

#include "qv_types.h"
#include "qv_core.h"
#include "qv_image.h"
#include "qv_effect.h"
#include "qv_text.h"
#include "qv_dialog.h"
#include "qv_edit.h"
#include "qv_sound.h"
#include "qv_movie.h"
