{ Oracle of the unit checks: the Free Pascal source parser (fcl-passrc), which reads a unit
  without resolving its uses, so a converted unit must still be valid Pascal on its own.
  unit_parse_oracle LIST
  Each line of the file LIST names one unit or project file.  Every file is parsed even when
  another fails; a failure is reported on standard output as "FAIL FILE: message". }
program unit_parse_oracle;

{$mode objfpc}{$H+}

uses
  SysUtils, Classes, PasTree, PScanner, PParser;

type
  { Builds the tree of one file and resolves nothing: every name stays unresolved. }
  TUnresolvingEngine = class(TPasTreeContainer)
  public
    function CreateElement(AClass: TPTreeElement; const AName: String; AParent: TPasElement;
      AVisibility: TPasMemberVisibility; const ASourceFilename: String;
      ASourceLinenumber: Integer): TPasElement; override;
    function FindElement(const AName: String): TPasElement; override;
    { A form or resource directive ({$R *.dfm}) names a file the parse does not need. }
    procedure AcceptResource(Sender: TObject; const aFileName: String; aOptions: TStrings);
  end;

function TUnresolvingEngine.CreateElement(AClass: TPTreeElement; const AName: String;
  AParent: TPasElement; AVisibility: TPasMemberVisibility; const ASourceFilename: String;
  ASourceLinenumber: Integer): TPasElement;
begin
  Result := AClass.Create(AName, AParent);
  Result.Visibility := AVisibility;
  Result.SourceFilename := ASourceFilename;
  Result.SourceLinenumber := ASourceLinenumber;
end;

function TUnresolvingEngine.FindElement(const AName: String): TPasElement;
begin
  Result := nil;
end;

procedure TUnresolvingEngine.AcceptResource(Sender: TObject; const aFileName: String; aOptions: TStrings);
begin
end;

{ Parses as the Delphi compiler would read it for 32-bit Windows. }
procedure Parse(const FileName: string);
var
  Engine: TUnresolvingEngine;
  Resolver: TFileResolver;
  Scanner: TPascalScanner;
  Parser: TPasParser;
  Module: TPasModule;
begin
  Engine := TUnresolvingEngine.Create;
  Resolver := TFileResolver.Create;
  Scanner := TPascalScanner.Create(Resolver);
  Parser := TPasParser.Create(Scanner, Resolver, Engine);
  Module := nil;
  try
    Scanner.RegisterResourceHandler('*', @Engine.AcceptResource);
    Scanner.SetCompilerMode('DELPHI');
    Scanner.AddDefine('WIN32');
    Scanner.AddDefine('MSWINDOWS');
    Scanner.AddDefine('CPU386');
    Resolver.AddIncludePath(ExtractFilePath(FileName));
    Scanner.OpenFile(FileName);
    Parser.ParseMain(Module);
  finally
    Module.Free;
    Parser.Free;
    Scanner.Free;
    Resolver.Free;
    Engine.Free;
  end;
end;

var
  List: TStringList;
  I: Integer;
begin
  List := TStringList.Create;
  try
    List.LoadFromFile(ParamStr(1));
    for I := 0 to List.Count - 1 do
      if List[I] <> '' then
        try
          Parse(List[I]);
        except
          on E: Exception do
            WriteLn('FAIL ', List[I], ': ', StringReplace(E.Message, LineEnding, ' ', [rfReplaceAll]));
        end;
  finally
    List.Free;
  end;
end.
