// The application framework: one include for programs written against it.
#pragma once
#include "QfxCore.h"
#include "QfxGdi.h"
#include "QfxGeom.h"
#include "QfxString.h"
#include "QfxWin.h"
