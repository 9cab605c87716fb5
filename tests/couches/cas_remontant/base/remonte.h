// A room that reaches up: the layering check must refuse this file.
#pragma once
#include "platform/fichier.h"
