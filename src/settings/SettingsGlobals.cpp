/*
 * Defines process-wide values; the thread counts are fixed at static initialisation.
 */
#include "settings/SettingsGlobals.h"

#include <omp.h>

QString config_userFontName;
int config_slice_thread_num = omp_get_max_threads() - 1;
int config_max_slice_thread_num = omp_get_max_threads();
int config_langID = 7;
