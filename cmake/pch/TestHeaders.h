// The tests' common headers, compiled once per build
// (cmake/PrecompiledHeaders.cmake).
#pragma once

#include "cmake/pch/QtHeaders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
