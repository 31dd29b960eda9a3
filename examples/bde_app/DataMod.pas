unit DataMod;

interface

uses
  SysUtils, Classes, DB, DBTables;

type
  TDM = class(TDataModule)
    Database1: TDatabase;
    qCustomers: TQuery;
    qCustomersCUST_ID: TIntegerField;
    qCustomersNAME: TStringField;
    qCustomersCITY: TStringField;
    usCustomers: TUpdateSQL;
    spNextOrderNo: TStoredProc;
    tbCountries: TTable;
    tbCountriesCODE: TStringField;
    tbCountriesNAME: TStringField;
    procedure DataModuleCreate(Sender: TObject);
  private
    { A TQuery used for ad-hoc lookups }
    FLookup: TQuery;
  public
    function NextOrderNo: Integer;
  end;

var
  DM: TDM;

implementation

{$R *.dfm}

procedure TDM.DataModuleCreate(Sender: TObject);
begin
  FLookup := TQuery.Create(Self);
  FLookup.DatabaseName := Database1.DatabaseName;
  try
    Database1.Open;
  except
    on E: EDBEngineError do
      raise Exception.Create('Cannot open the database: ' + E.Message);
  end;
end;

function TDM.NextOrderNo: Integer;
begin
  spNextOrderNo.ExecProc;
  Result := spNextOrderNo.ParamByName('NEXT_NO').AsInteger;
end;

end.
