program BdeApp;

uses
  Forms,
  Main in 'Main.pas' {MainForm},
  DataMod in 'DataMod.pas' {DM: TDataModule},
  Orders in 'Orders.pas' {OrdersForm},
  OrdersChild in 'OrdersChild.pas' {OrdersChildForm};

{$R *.res}

begin
  Application.Initialize;
  Application.CreateForm(TDM, DM);
  Application.CreateForm(TMainForm, MainForm);
  Application.Run;
end.
