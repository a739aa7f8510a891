#pragma once
#include <QtCore>
#include <QtSql>
#include <memory>
#include <string>
#include <vector>
