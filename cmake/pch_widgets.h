#pragma once
#include <QtCore>
#include <QtSql>
#include <QtGui>
#include <QtWidgets>
#include <memory>
#include <string>
#include <vector>
