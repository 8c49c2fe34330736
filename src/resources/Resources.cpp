/*
 * Registers the lumacast resources; Q_INIT_RESOURCE must stand outside any namespace.
 */
#include "Resources.h"

#include <QtGlobal>

void InitializeResources() { Q_INIT_RESOURCE(lumacast); }
