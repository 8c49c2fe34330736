/*
 * Defines the one keep-running atomic that the header only declares.
 */
#include "SliceRunFlag.h"

std::atomic<bool> SliceRunFlag::sliceFlag(false);
