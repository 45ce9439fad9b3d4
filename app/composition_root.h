// The one place that builds the program's outside collaborators: the clock, the engine client,
// persistence, sound, the opening tables and the piece images. Nothing else creates them; the
// views and controllers reach them through the state container.
#pragma once

#include "application/state_container.h"

namespace corvina {

// Puts the program's own services into a container not yet used. The data folder and the sound
// copies exist once it returns. Call on the UI thread, after the application object.
void provideServices(StateContainer& container);

}  // namespace corvina
