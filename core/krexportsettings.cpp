/*
 * Defines the export folder shared by export requests and workers.
 */
#include "krexportsettings.h"

QString exportOutputFolder;
