unit Orders;

interface

uses
  SysUtils, Classes, Controls, Forms, DB, DBTables, Grids, DBGrids;

type
  TOrdersForm = class(TForm)
    qOrders: TQuery;
    usOrders: TUpdateSQL;
    dsOrders: TDataSource;
    grdOrders: TDBGrid;
    procedure FormShow(Sender: TObject);
  end;

implementation

{$R *.dfm}

procedure TOrdersForm.FormShow(Sender: TObject);
begin
  qOrders.Open;
end;

end.
