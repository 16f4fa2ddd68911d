// Everything a host compiles against.
#pragma once

#include "VelLogic.h"
#include "My3DEffect.h"
#include "MyAni.h"
#include "MyMsgHandler.h"
#include "MyText.h"
