{ Oracle of the binary form tests: the Free Pascal runtime's own converters.
  binary_fpc_oracle LIST
  Each line of the file LIST is "totext<TAB>IN<TAB>OUT" (bare TPF0 stream -> text form) or
  "tobinary<TAB>IN<TAB>OUT" (text form -> bare stream).  Every line is done even when another fails;
  a failure writes no OUT and is reported on standard output as "FAIL IN: message". }
program binary_fpc_oracle;

{$mode objfpc}{$H+}

uses
  SysUtils, Classes;

procedure Convert(const Direction, InName, OutName: string);
var
  Input, Output: TMemoryStream;
begin
  Input := TMemoryStream.Create;
  Output := TMemoryStream.Create;
  try
    Input.LoadFromFile(InName);
    if Direction = 'totext' then
      ObjectBinaryToText(Input, Output)
    else
      ObjectTextToBinary(Input, Output);
    Output.SaveToFile(OutName);
  finally
    Input.Free;
    Output.Free;
  end;
end;

var
  List: TStringList;
  Fields: TStringList;
  I: Integer;
begin
  List := TStringList.Create;
  Fields := TStringList.Create;
  try
    List.LoadFromFile(ParamStr(1));
    Fields.Delimiter := #9;
    Fields.StrictDelimiter := True;
    for I := 0 to List.Count - 1 do
    begin
      Fields.DelimitedText := List[I];
      if Fields.Count <> 3 then
        Continue;
      try
        Convert(Fields[0], Fields[1], Fields[2]);
      except
        on E: Exception do
          WriteLn('FAIL ', Fields[1], ': ', E.Message);
      end;
    end;
  finally
    Fields.Free;
    List.Free;
  end;
end.
