unit Main;

interface

uses
  Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, Dialogs,
  DB, DBTables, Grids, DBGrids, StdCtrls;

type
  TMainForm = class(TForm)
    grdCustomers: TDBGrid;
    dsCustomers: TDataSource;
    btnOrders: TButton;
    procedure btnOrdersClick(Sender: TObject);
  end;

var
  MainForm: TMainForm;

implementation

uses DataMod, OrdersChild;

{$R *.dfm}

procedure TMainForm.btnOrdersClick(Sender: TObject);
begin
  with TOrdersChildForm.Create(Self) do
  try
    ShowModal;
  finally
    Free;
  end;
end;

end.
