#pragma once
// Factory contents of the simulated device's images: the console's own encoders applied to a freshly
// reset setup, generated at build time (so nothing here touches the process-wide store at run time).

#include "sim/sim_config.h"

SimBytes DefaultImageA(int size);
SimBytes DefaultImageB(int modelClass, int size); // routing as the model class's defaults
SimBytes DefaultImageC();
