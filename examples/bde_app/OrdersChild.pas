unit OrdersChild;

interface

uses
  SysUtils, Classes, Controls, Forms, DB, DBTables, Grids, DBGrids, Orders;

type
  TOrdersChildForm = class(TOrdersForm)
    qTotals: TQuery;
  end;

implementation

{$R *.dfm}

end.
