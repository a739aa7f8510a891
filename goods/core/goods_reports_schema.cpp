#include "goods/core/goods_reports_schema.h"

#include "db/name_widths.h"

namespace goods {

std::vector<db::Migration> GoodsReportMigrations() {
  return {
      {kReportsModule, 1,
       {// Stock card: one header and the movement lines of the operator's last card.  The
        // stock figures keep the text the document line stored.
        "CREATE TABLE \"DPRIN3\" (\"RID\" {ID}, \"TARIK1\" VARCHAR(10), \"TARIK2\" VARCHAR(10), "
        "\"TARIKH\" VARCHAR(10), \"NBE\" VARCHAR(200), \"OPRATO\" VARCHAR(100), \"OPRUID\" BIGINT)",
        "CREATE INDEX \"DPRIN3_OPRUID\" ON \"DPRIN3\" (\"OPRUID\")",
        "CREATE TABLE \"DPRIN2\" (\"RID\" {ID}, \"COD1\" BIGINT, \"NAME1\" VARCHAR(500), \"NAME3\" VARCHAR(500), "
        "\"FORM\" VARCHAR(500), \"DOZ\" VARCHAR(500), \"FORM1\" VARCHAR(500), \"DOZ1\" VARCHAR(200), "
        "\"NAMBER\" NUMERIC(19,4), \"BUYUNI\" BIGINT, \"BUYTOT\" BIGINT, \"SALUNI\" BIGINT, \"SALTOT\" BIGINT, "
        "\"SUPPLY\" VARCHAR(50), \"1SUPPLY\" VARCHAR(50), \"TARIKH\" VARCHAR(10), \"SAAT\" VARCHAR(8), "
        "\"NUMEFR\" VARCHAR(500), \"OPRATO\" VARCHAR(100), \"NF\" VARCHAR(50), \"SEQ\" INTEGER, \"OPRUID\" BIGINT)",
        "CREATE INDEX \"DPRIN2_OPRUID\" ON \"DPRIN2\" (\"OPRUID\", \"TARIKH\", \"SAAT\", \"SEQ\")",
        // Goods turnover: header with the period's fee sums, purchases and sales per item.
        "CREATE TABLE \"DPRIN4\" (\"RID\" {ID}, \"HAGHFA\" BIGINT, \"DASTMO\" BIGINT, \"TARIK1\" VARCHAR(10), "
        "\"TARIK2\" VARCHAR(10), \"TARIKH\" VARCHAR(10), \"NBE\" VARCHAR(200), \"OPRATO\" VARCHAR(100), "
        "\"OPRUID\" BIGINT)",
        "CREATE INDEX \"DPRIN4_OPRUID\" ON \"DPRIN4\" (\"OPRUID\")",
        "CREATE TABLE \"DPRIN5\" (\"RID\" {ID}, \"OPRATO\" VARCHAR(100), \"COD1\" BIGINT, \"NUMBER\" NUMERIC(19,4), "
        "\"BUYTOT\" BIGINT, \"OPRUID\" BIGINT)",
        "CREATE INDEX \"DPRIN5_OPRUID\" ON \"DPRIN5\" (\"OPRUID\", \"COD1\")",
        "CREATE TABLE \"DPRIN6\" (\"RID\" {ID}, \"OPRATO\" VARCHAR(100), \"COD1\" BIGINT, \"NUMBER\" NUMERIC(19,4), "
        "\"SALTOT\" BIGINT, \"OPRUID\" BIGINT)",
        "CREATE INDEX \"DPRIN6_OPRUID\" ON \"DPRIN6\" (\"OPRUID\", \"COD1\")",
        // The last price changes, written by the update package, only read here.
        "CREATE TABLE \"momo\" (\"RID\" {ID}, \"Field1\" VARCHAR(50), \"Field2\" VARCHAR(50), \"Field3\" VARCHAR(50), "
        "\"Field4\" VARCHAR(50), \"Field5\" VARCHAR(50), \"Field6\" VARCHAR(50))"},
       {}},
      // The whole display name of the operator a report was printed for.
      db::WidenTextColumns(kReportsModule, 2,
                           {{"DPRIN2", "OPRATO", db::kOperatorNameWidth},
                            {"DPRIN3", "OPRATO", db::kOperatorNameWidth},
                            {"DPRIN4", "OPRATO", db::kOperatorNameWidth},
                            {"DPRIN5", "OPRATO", db::kOperatorNameWidth},
                            {"DPRIN6", "OPRATO", db::kOperatorNameWidth}}),
  };
}

}  // namespace goods
