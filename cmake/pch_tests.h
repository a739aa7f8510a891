#pragma once
#include <gtest/gtest.h>
#include <QtCore>
#include <QtSql>
#include <QtWidgets>
