#pragma once
// Process-wide values that belong to the settings model. Nothing reads
// them; they are kept for code that expects them.
#include <QString>

extern QString config_userFontName;
extern int config_slice_thread_num;     // parallel runtime's thread limit - 1
extern int config_max_slice_thread_num; // parallel runtime's thread limit
extern int config_langID;               // holds 7; nothing writes it
